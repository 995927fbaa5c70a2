#include "rules/VpnCheck.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "base/OsVersion.h"
#include "base/StringConv.h"
#include "base/SystemLibrary.h"
#include "rules/CityLookup.h"

namespace {

constexpr int kOsClassXp = 6;
constexpr DWORD kRasBufferTooSmall = 603;  // ERROR_BUFFER_TOO_SMALL of the RAS functions

constexpr size_t kDeviceTypeOffset = offsetof(RASCONNW, szDeviceType);
constexpr size_t kDeviceTypeChars = RAS_MaxDeviceType + 1;
constexpr size_t kMinEntryBytes = kDeviceTypeOffset + kDeviceTypeChars * sizeof(WCHAR);

// The device type of the entry at `entry`, bounded by its field even when the
// system left it unterminated; copied out because an entry need not be aligned.
std::wstring DeviceTypeAt(const unsigned char* entry) {
    WCHAR field[kDeviceTypeChars];
    std::memcpy(field, entry + kDeviceTypeOffset, sizeof(field));
    size_t length = 0;
    while (length < kDeviceTypeChars && field[length]) ++length;
    return std::wstring(field, length);
}

}  // namespace

bool FindVpnConnection(RasEnumConnectionsFn enumerate, bool isXp, bool& found) {
    found = false;
    if (!enumerate)
        return false;

    DWORD bytes = 0;
    DWORD count = 0;
    DWORD status;
    if (isXp) {
        // XP insists on a sized first entry even when only asking for the size.
        alignas(RASCONNW) unsigned char probe[kXpSizingEntryBytes] = {};
        DWORD probeSize = kXpSizingEntryBytes;
        std::memcpy(probe, &probeSize, sizeof(probeSize));
        bytes = kXpSizingEntryBytes;
        status = enumerate(reinterpret_cast<LPRASCONNW>(probe), &bytes, &count);
    } else {
        status = enumerate(nullptr, &bytes, &count);
    }
    if (status != ERROR_SUCCESS && status != kRasBufferTooSmall)
        return false;
    if (bytes == 0 || count == 0)
        return true;  // no connections

    const DWORD entryBytes = bytes / count;
    // Entries smaller than the fields we read cannot be inspected safely.
    if (entryBytes < kMinEntryBytes)
        return false;
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[bytes]());
    if (!buffer)
        return false;
    std::memcpy(buffer.get(), &entryBytes, sizeof(entryBytes));

    DWORD listed = 0;
    DWORD listedBytes = bytes;
    if (enumerate(reinterpret_cast<LPRASCONNW>(buffer.get()), &listedBytes, &listed) !=
        ERROR_SUCCESS)
        return false;

    // Never trust the returned count beyond what the buffer holds.
    const DWORD capacity = bytes / entryBytes;
    if (listed > capacity)
        listed = capacity;
    for (DWORD i = 0; i < listed; ++i) {
        if (torva::EqualsNoCase(DeviceTypeAt(buffer.get() + static_cast<size_t>(i) * entryBytes),
                                L"vpn")) {
            found = true;
            break;
        }
    }
    return true;
}

bool IsVpnConnected(bool& found) {
    found = false;
    // Loaded at run time: the RAS library is not present on every system and
    // is not worth a load-time dependency.
    torva::unique_hmodule ras = torva::LoadSystemLibrary(L"rasapi32.dll");
    auto enumerate = torva::GetProc<RasEnumConnectionsFn>(ras.get(), "RasEnumConnectionsW");
    if (!enumerate)
        return false;
    return FindVpnConnection(enumerate, GetOsClass() == kOsClassXp, found);
}
