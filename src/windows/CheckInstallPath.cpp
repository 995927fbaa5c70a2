#include "windows/CheckInstallPath.h"

#include <shlobj.h>

#include "base/StringConv.h"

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

// A double quote or a control character anywhere: either could end the quoted
// folder on a command line (the packet's, the elevated copy's) and add
// switches of its own; a line break would also split the folder.
bool HasQuoteOrControl(const std::wstring& path) {
    for (wchar_t c : path) {
        if (c == L'"' || c < 0x20 || (c >= 0x7F && c <= 0x9F))
            return true;
    }
    return false;
}

// The packets receive the folder in the ANSI code page: a character it cannot
// carry would reach them as another one.
bool SurvivesAnsiCodePage(const std::wstring& path) {
    return torva::AnsiToWide(torva::WideToAnsi(path)) == path;
}

}  // namespace

int CheckInstallPath(const std::wstring& path, IVolumeQuery& volumes) {
    if (path.size() < kDriveLength || volumes.GetAttributes(path) == FILE_ATTRIBUTE_READONLY)
        return installpath::kUnusable;
    if (HasQuoteOrControl(path))
        return installpath::kIllegalCharacter;
    const std::wstring root = path.substr(0, kDriveLength);
    if (volumes.GetDriveType(root) != DRIVE_FIXED)
        return installpath::kNotFixedDrive;
    if (path.find_first_of(kIllegal, kDriveLength) != std::wstring::npos ||
        !SurvivesAnsiCodePage(path))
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

std::wstring DefaultInstallFolder() {
    wchar_t folder[MAX_PATH] = {};
    std::wstring path = L"c:\\program files";
    if (SUCCEEDED(::SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, folder)) &&
        folder[0])
        path = folder;
    return path + L"\\torvapdf\\";
}
