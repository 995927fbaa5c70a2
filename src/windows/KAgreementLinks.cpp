#include "windows/KAgreementLinks.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <string>

#include "base/DeploySettings.h"
#include "base/Log.h"
#include "install/ProcessLauncher.h"

namespace KAgreementLinks {
namespace {

// ShellExecute answers a value above 32 when it started something.
constexpr INT_PTR kShellExecuteFailedMax = 32;

bool ShellOpen(const std::wstring& file, const std::wstring& params) {
    const HINSTANCE result =
        ::ShellExecuteW(nullptr, L"open", file.c_str(), params.empty() ? nullptr : params.c_str(),
                        nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > kShellExecuteFailedMax;
}

std::wstring BrowserFullPath() {
    const std::wstring browserPath = deploy::GetText(deploy::Text::BrowserPath);
    wchar_t programFiles[MAX_PATH] = {};
    if (browserPath.empty() ||
        FAILED(::SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, programFiles)))
        return std::wstring();
    return std::wstring(programFiles) + L"\\" + browserPath;
}

}  // namespace

void OpenAgreementLink(Link which) {
    const std::wstring url = deploy::GetText(which == Link::Agreement ? deploy::Text::AgreementUrl
                                                                      : deploy::Text::PrivacyUrl);
    if (url.empty())
        return;
    // As the desktop user, never as this elevated process: neither the user's
    // browser nor a program the user's settings name may start elevated.
    const UserStart asUser = OpenUrlAsDesktopUser(url, BrowserFullPath());
    if (asUser != UserStart::kNoUserToken)
        return;
    LogLine("OpenAgreementLink: no desktop user token (error %lu), opened by the installer",
            ::GetLastError());
    if (ShellOpen(url, L""))
        return;
    // No handler for web addresses: a browser by name, then by its path.
    const std::wstring browser = deploy::GetText(deploy::Text::BrowserProgram);
    if (!browser.empty() && ShellOpen(browser, url))
        return;
    const std::wstring browserPath = BrowserFullPath();
    if (!browserPath.empty())
        StartProcessWithShellToken(browserPath, url);
}

}  // namespace KAgreementLinks
