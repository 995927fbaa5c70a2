#include "base/InstalledProduct.h"

#include "base/DeploySettings.h"
#include "base/Registry.h"

namespace {
// Shared storage of the uninstall history, used when the per-user record lacks a value.
constexpr wchar_t kSharedHistoryKey[] =
    L"CLSID\\{4B7D2C95-A1E3-46F8-93C0-5D8E1F7A6B24}\\Implemented Categories\\"
    L"{7E91B3F2-0C5D-4A86-B1E7-3F2A9D6C8E05}";

DWORD ReadHistoryValue(const wchar_t* name) {
    DWORD value = 0;
    if (torva::ReadRegDword(HKEY_CURRENT_USER, deploy::GetText(deploy::Text::UninstallHistoryKey),
                            name, value))
        return value;
    if (torva::ReadRegDword(HKEY_CLASSES_ROOT, kSharedHistoryKey, name, value))
        return value;
    return 0;
}
}  // namespace

std::wstring GetProductUninstallString() {
    const std::wstring key = deploy::GetText(deploy::Text::UninstallKey);
    std::wstring value;
    // The 64-bit view first, then the 32-bit one; a 32-bit system ignores the flags.
    for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
        torva::unique_hkey handle = torva::OpenRegKey(HKEY_LOCAL_MACHINE, key, KEY_READ | view);
        if (handle) {
            if (torva::ReadRegString(handle.get(), L"UninstallString", value))
                return value;
            // The entry exists in this view without an uninstaller: nothing installed.
            return {};
        }
    }
    return {};
}

bool IsProductInstalled() {
    const std::wstring uninstaller = GetProductUninstallString();
    if (uninstaller.empty())
        return false;
    // The text is used as it stands: a quoted path names no file.
    const DWORD attributes = ::GetFileAttributesW(uninstaller.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring GetProductFolder() {
    const std::wstring uninstaller = GetProductUninstallString();
    size_t cut = uninstaller.rfind(L'\\');
    if (cut == std::wstring::npos)
        cut = uninstaller.rfind(L'/');
    if (cut == std::wstring::npos)
        return {};
    return uninstaller.substr(0, cut) + L'\\';
}

DWORD GetUninstallCount() {
    return ReadHistoryValue(L"uninstall_count");
}
DWORD GetUninstallTime() {
    return ReadHistoryValue(L"uninstall_time");
}
