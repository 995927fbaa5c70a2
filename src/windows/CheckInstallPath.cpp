#include "windows/CheckInstallPath.h"

namespace {

constexpr ULONGLONG kMinFreeBytes = 1024ULL * 1024 * 1024;
constexpr size_t kDriveLength = 3;  // "C:\"
constexpr wchar_t kIllegal[] = L"/:*?\"<>|";

class SystemVolumeQuery : public IVolumeQuery {
public:
    DWORD GetAttributes(const std::wstring& path) override {
        return ::GetFileAttributesW(path.c_str());
    }
    UINT GetDriveType(const std::wstring& root) override { return ::GetDriveTypeW(root.c_str()); }
    bool GetFreeBytes(const std::wstring& root, ULONGLONG* freeBytes) override {
        ULARGE_INTEGER available, total, free;
        if (!::GetDiskFreeSpaceExW(root.c_str(), &available, &total, &free))
            return false;
        *freeBytes = free.QuadPart;
        return true;
    }
};

}  // namespace

int CheckInstallPath(const std::wstring& path, IVolumeQuery& volumes) {
    if (path.size() < kDriveLength || volumes.GetAttributes(path) == FILE_ATTRIBUTE_READONLY)
        return installpath::kUnusable;
    const std::wstring root = path.substr(0, kDriveLength);
    if (volumes.GetDriveType(root) != DRIVE_FIXED)
        return installpath::kNotFixedDrive;
    if (path.find_first_of(kIllegal, kDriveLength) != std::wstring::npos)
        return installpath::kIllegalCharacter;
    ULONGLONG freeBytes = 0;
    if (!volumes.GetFreeBytes(root, &freeBytes) || freeBytes < kMinFreeBytes)
        return installpath::kLowDiskSpace;
    if (path.size() > installpath::kMaxLength)
        return installpath::kTooLong;
    return installpath::kOk;
}

int CheckInstallPath(const std::wstring& path) {
    SystemVolumeQuery volumes;
    return CheckInstallPath(path, volumes);
}
