/*
 * Reads a disk's serial number and model by sending identify requests straight to the storage
 * drivers, trying four methods in turn until one of them finds a serial number. Each method walks
 * its drives or ports and feeds every answer into one shared MethodResult, so a later method
 * starts with whatever the earlier ones left. The SMART and miniport paths decode raw ATA identify
 * data through ParseIdentifyData. The property path decodes descriptor texts through
 * DecodeDescriptorText and IsUsableDescriptorSerial.
 */
#include "report/DiskQuery.h"

#include <windows.h>
#include <winioctl.h>
#include <ntddscsi.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/StringConv.h"
#include "base/UniqueAny.h"

namespace torva {

namespace {

// Drives 0 to 15 are probed by number, and a number with no drive simply fails to open.
constexpr int kMaxDrives = 16;
constexpr int kMaxScsiPorts = 16;
constexpr int kScsiTargets = 2;
constexpr BYTE kDriveHeadEven = 0xA0;  // 160: master
constexpr BYTE kDriveHeadOdd = 0xB0;   // 176: slave
constexpr BYTE kAtapiMapBit = 0x10;    // bits 4-7 of the IDE device map mark ATAPI drives
constexpr DWORD kMiniportTimeoutSeconds = 10000;
constexpr DWORD kMiniportIdentify = 0x001B0501;  // IOCTL_SCSI_MINIPORT_IDENTIFY
constexpr char kMiniportSignature[] = "SCSIDISK";
constexpr size_t kDescriptorBufferSize = 10000;

// ReadWrite opens without delete sharing and trusts the driver's device map. FullSharing adds
// delete sharing and asks every drive regardless of the map.
enum class SmartOpen { ReadWrite, FullSharing };

unique_hfile OpenDevice(const wchar_t* path, DWORD access, DWORD share) {
    return unique_hfile(::CreateFileW(path, access, share, nullptr, OPEN_EXISTING, 0, nullptr));
}

std::wstring PhysicalDrivePath(int drive) {
    return torva::FormatText(L"\\\\.\\PhysicalDrive%d", drive);
}

// What the methods found so far: every drive that answers overwrites it, and a
// method succeeds once one of its drives gave a serial number.
struct MethodResult {
    DiskIdentity id;
    bool bFound = false;

    void Store(const DiskIdentity& drive) {
        id = drive;
        if (!drive.strSerial.empty())
            bFound = true;
    }
};

// SMART RECEIVE DRIVE DATA with an identify command; false when the driver refuses.
bool SmartIdentify(HANDLE device, int drive, BYTE command, DiskIdentity& out) {
    SENDCMDINPARAMS in{};
    in.cBufferSize = IDENTIFY_BUFFER_SIZE;
    in.irDriveRegs.bSectorCountReg = 1;
    in.irDriveRegs.bSectorNumberReg = 1;
    // Even drive numbers get the master head value and odd ones the slave value; for example,
    // drive 3 gets 0xB0.
    in.irDriveRegs.bDriveHeadReg = (drive & 1) ? kDriveHeadOdd : kDriveHeadEven;
    in.irDriveRegs.bCommandReg = command;
    in.bDriveNumber = static_cast<BYTE>(drive);

    std::vector<uint8_t> outBuffer(sizeof(SENDCMDOUTPARAMS) + IDENTIFY_BUFFER_SIZE);
    DWORD returned = 0;
    // The input size leaves out the one-byte bBuffer at the end of SENDCMDINPARAMS, because an
    // identify request carries no data.
    if (!::DeviceIoControl(device, SMART_RCV_DRIVE_DATA, &in, sizeof(in) - 1, outBuffer.data(),
                           static_cast<DWORD>(outBuffer.size()), &returned, nullptr)) {
        return false;
    }
    const size_t dataOffset = offsetof(SENDCMDOUTPARAMS, bBuffer);
    // A reply that ends at or before the data offset carries no identify bytes. Otherwise at most
    // IDENTIFY_BUFFER_SIZE bytes are parsed, even when the driver reports more.
    if (returned <= dataOffset)
        return false;
    const size_t available = std::min<size_t>(returned - dataOffset, IDENTIFY_BUFFER_SIZE);
    out = ParseIdentifyData(outBuffer.data() + dataOffset, available);
    return true;
}

void ReadDrivesWithSmart(SmartOpen mode, MethodResult& result) {
    const DWORD share = mode == SmartOpen::FullSharing
                            ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                            : FILE_SHARE_READ | FILE_SHARE_WRITE;
    for (int drive = 0; drive < kMaxDrives; ++drive) {
        const std::wstring path = PhysicalDrivePath(drive);
        unique_hfile device = OpenDevice(path.c_str(), GENERIC_READ | GENERIC_WRITE, share);
        if (!device)
            continue;

        GETVERSIONINPARAMS version{};
        DWORD returned = 0;
        // Drives whose driver does not answer the version request are skipped in both modes.
        if (!::DeviceIoControl(device.get(), SMART_GET_VERSION, nullptr, 0, &version,
                               sizeof(version), &returned, nullptr)) {
            continue;
        }
        BYTE command = ID_CMD;
        if (mode == SmartOpen::ReadWrite) {
            // The first method trusts the driver's device map; the last one asks anyway.
            if (version.bIDEDeviceMap == 0)
                continue;
            // Bit drive+4 of the map marks an ATAPI device. For drive 1 with map 0x20, shifting by
            // 1 gives 0x20 >> 1 = 0x10, so the ATAPI identify command is sent.
            if ((version.bIDEDeviceMap >> drive) & kAtapiMapBit)
                command = ATAPI_ID_CMD;
        }
        DiskIdentity id;
        // A refused identify leaves the result untouched, while an accepted one is stored even
        // when its serial is empty.
        if (SmartIdentify(device.get(), drive, command, id))
            result.Store(id);
    }
}

void ReadDrivesWithMiniport(MethodResult& result) {
    const size_t inSize = sizeof(SENDCMDINPARAMS) - 1;
    const size_t outSize = sizeof(SENDCMDOUTPARAMS) + IDENTIFY_BUFFER_SIZE;
    // One buffer serves both directions: the SRB header, followed by room for the larger of the
    // request and the reply.
    const size_t bufferSize = sizeof(SRB_IO_CONTROL) + std::max(inSize, outSize);
    for (int port = 0; port < kMaxScsiPorts; ++port) {
        const std::wstring path = torva::FormatText(L"\\\\.\\Scsi%d:", port);
        unique_hfile device = OpenDevice(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE);
        if (!device)
            continue;

        for (int target = 0; target < kScsiTargets; ++target) {
            std::vector<uint8_t> buffer(bufferSize);
            auto* srb = reinterpret_cast<SRB_IO_CONTROL*>(buffer.data());
            srb->HeaderLength = sizeof(SRB_IO_CONTROL);
            std::memcpy(srb->Signature, kMiniportSignature, sizeof(srb->Signature));
            srb->Timeout = kMiniportTimeoutSeconds;
            srb->Length = static_cast<ULONG>(outSize);
            srb->ControlCode = kMiniportIdentify;

            auto* in = reinterpret_cast<SENDCMDINPARAMS*>(buffer.data() + sizeof(SRB_IO_CONTROL));
            in->irDriveRegs.bCommandReg = ID_CMD;
            in->bDriveNumber = static_cast<BYTE>(target);

            DWORD returned = 0;
            // Only the header and the request are sent. The driver writes the reply over the same
            // buffer, header included, which is why the data offset below counts the header.
            if (!::DeviceIoControl(device.get(), IOCTL_SCSI_MINIPORT, buffer.data(),
                                   static_cast<DWORD>(sizeof(SRB_IO_CONTROL) + inSize),
                                   buffer.data(), static_cast<DWORD>(buffer.size()), &returned,
                                   nullptr)) {
                continue;
            }
            const size_t dataOffset = sizeof(SRB_IO_CONTROL) + offsetof(SENDCMDOUTPARAMS, bBuffer);
            if (returned <= dataOffset)
                continue;
            const size_t available = std::min<size_t>(returned - dataOffset, IDENTIFY_BUFFER_SIZE);
            result.Store(ParseIdentifyData(buffer.data() + dataOffset, available));
        }
    }
}

// Zero-terminated text at `offset` of the returned descriptor bytes; empty when
// the offset is absent (0) or outside what the driver returned.
std::string DescriptorText(const std::vector<uint8_t>& bytes, size_t returned, DWORD offset) {
    // For example, offset 40 with 60 bytes returned reads at most 20 bytes, so text without a
    // terminator stops at the end of the reply.
    if (offset == 0 || offset >= returned)
        return std::string();
    const char* begin = reinterpret_cast<const char*>(bytes.data()) + offset;
    const size_t limit = returned - offset;
    const size_t length = strnlen(begin, limit);
    return std::string(begin, length);
}

void ReadDrivesWithStorageProperty(MethodResult& result) {
    // Set by the first drive with a usable serial, so later drives never replace it. Drives whose
    // serial is not usable are not stored at all, not even their model.
    bool bTaken = false;
    for (int drive = 0; drive < kMaxDrives; ++drive) {
        const std::wstring path = PhysicalDrivePath(drive);
        unique_hfile device = OpenDevice(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE);
        if (!device)
            continue;

        STORAGE_PROPERTY_QUERY query{};
        query.PropertyId = StorageDeviceProperty;
        query.QueryType = PropertyStandardQuery;
        std::vector<uint8_t> bytes(kDescriptorBufferSize);
        DWORD returned = 0;
        if (!::DeviceIoControl(device.get(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof(query),
                               bytes.data(), static_cast<DWORD>(bytes.size()), &returned,
                               nullptr)) {
            continue;
        }
        // A reply shorter than the fixed descriptor header leaves the offsets unreadable, so the
        // drive is passed over.
        if (returned < sizeof(STORAGE_DEVICE_DESCRIPTOR))
            continue;
        STORAGE_DEVICE_DESCRIPTOR descriptor;
        std::memcpy(&descriptor, bytes.data(), sizeof(descriptor));

        DiskIdentity id;
        id.strSerial = DecodeDescriptorText(
            DescriptorText(bytes, returned, descriptor.SerialNumberOffset), true);
        id.strModel = DecodeDescriptorText(
            DescriptorText(bytes, returned, descriptor.ProductIdOffset), false);
        if (!bTaken && IsUsableDescriptorSerial(id.strSerial)) {
            result.Store(id);
            bTaken = true;
        }
    }
}

}  // namespace

// Each fallback runs only while no serial has been found, and all of them write into the same
// result. When none finds a serial, the id is whatever drive answered last across all four
// methods.
DiskIdentity QueryDiskIdentity() {
    MethodResult result;
    ReadDrivesWithSmart(SmartOpen::ReadWrite, result);
    if (!result.bFound)
        ReadDrivesWithMiniport(result);
    if (!result.bFound)
        ReadDrivesWithStorageProperty(result);
    if (!result.bFound)
        ReadDrivesWithSmart(SmartOpen::FullSharing, result);
    // A drive that answered without a serial number may still have left its model.
    return result.id;
}

}  // namespace torva
