/*
 * Reads each hardware component of the machine id separately: the processor signature by CPUID,
 * the disk model through the driver query, the board serial and sound caption by WMI, and the
 * network address by asking adapter drivers directly. Each one returns an empty text when its
 * source fails, and any fallback is left to the caller.
 */
#include "report/HardwareIds.h"

#include <windows.h>
#include <ntddndis.h>

#include <cpuid.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/StringConv.h"
#include "base/UniqueAny.h"
#include "report/DiskQuery.h"
#include "report/IdentityText.h"
#include "report/WmiQuery.h"

namespace torva {

namespace {

constexpr unsigned kCpuidFeatureLeaf = 1;
constexpr size_t kMainboardSerialMaxChars = 128;
constexpr size_t kAdapterAddressMaxBytes = 8;
constexpr size_t kAllObjects = static_cast<size_t>(-1);

}  // namespace

std::wstring QueryProcessorId() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // __get_cpuid returns 0 when the processor does not support the leaf, which gives an empty
    // component.
    if (!__get_cpuid(kCpuidFeatureLeaf, &eax, &ebx, &ecx, &edx))
        return std::wstring();
    return FormatProcessorId(edx, eax);
}

std::wstring QueryDiskModel() {
    return AnsiToWide(QueryDiskIdentity().strModel);
}

std::wstring QueryMainboardSerial() {
    std::wstring serial = WmiQueryFirstText(
        L"SELECT * FROM Win32_BaseBoard WHERE (SerialNumber IS NOT NULL)", L"SerialNumber");
    // The serial is cut to 128 characters before spaces are removed, so the result may be shorter
    // than 128.
    if (serial.size() > kMainboardSerialMaxChars)
        serial.resize(kMainboardSerialMaxChars);
    return RemoveSpaces(serial);
}

std::wstring QueryAdapterAddress() {
    const std::vector<std::wstring> ids = WmiQueryTexts(
        L"select * from Win32_NetworkAdapter where PnpDeviceID like 'PCI%'  or PnpDeviceID like "
        L"'USB%'",
        L"PNPDeviceID", kAllObjects);
    // Adapters are tried in the order WMI lists them. The first one whose driver returns at least
    // one address byte decides.
    for (const std::wstring& id : ids) {
        if (id.empty())
            continue;
        const std::wstring path = AdapterDevicePath(id);
        // No access rights are needed to ask the driver for statistics.
        unique_hfile device(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
        if (!device)
            continue;
        ULONG oid = OID_802_3_PERMANENT_ADDRESS;
        uint8_t address[kAdapterAddressMaxBytes] = {};
        DWORD returned = 0;
        if (!::DeviceIoControl(device.get(), IOCTL_NDIS_QUERY_GLOBAL_STATS, &oid, sizeof(oid),
                               address, sizeof(address), &returned, nullptr)) {
            continue;
        }
        if (returned == 0)
            continue;
        // The returned count is capped at the 8-byte buffer before formatting.
        return FormatHardwareAddress(address, std::min<size_t>(returned, sizeof(address)));
    }
    return std::wstring();
}

std::wstring QuerySoundCaption() {
    return WmiQueryFirstText(L"SELECT Caption FROM Win32_SoundDevice", L"Caption");
}

}  // namespace torva
