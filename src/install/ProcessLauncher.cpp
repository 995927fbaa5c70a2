#include "install/ProcessLauncher.h"

#include <tlhelp32.h>

#include <vector>

#include "base/DeploySettings.h"
#include "base/StringConv.h"
#include "base/SystemLibrary.h"
#include "base/InstalledProduct.h"
#include "base/UserTokens.h"
#include "base/UniqueAny.h"
#include "base/Log.h"

namespace {

constexpr wchar_t kDesktop[] = L"Winsta0\\Default";
constexpr wchar_t kProductExe[] = L"torvapdf.exe";
constexpr wchar_t kProductParams[] = L"-from:3";
constexpr size_t kShellCommandLineChars = 1024;

using CreateEnvironmentBlockFn = BOOL(WINAPI*)(LPVOID*, HANDLE, BOOL);
using DestroyEnvironmentBlockFn = BOOL(WINAPI*)(LPVOID);
using CreateProcessWithTokenWFn = BOOL(WINAPI*)(HANDLE, DWORD, LPCWSTR, LPWSTR, DWORD, LPVOID,
                                                LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION);

// The user's environment block for a token, released with the library that made it.
class EnvironmentBlock {
public:
    explicit EnvironmentBlock(HANDLE token) {
        m_hLibrary =
            torva::LoadSystemLibrary(deploy::GetText(deploy::Text::EnvironmentLibrary).c_str());
        auto create =
            torva::GetProc<CreateEnvironmentBlockFn>(m_hLibrary.get(), "CreateEnvironmentBlock");
        m_pDestroy =
            torva::GetProc<DestroyEnvironmentBlockFn>(m_hLibrary.get(), "DestroyEnvironmentBlock");
        if (create && m_pDestroy && !create(&m_pBlock, token, FALSE))
            m_pBlock = nullptr;
    }
    ~EnvironmentBlock() {
        if (m_pBlock && m_pDestroy)
            m_pDestroy(m_pBlock);
    }
    EnvironmentBlock(const EnvironmentBlock&) = delete;
    EnvironmentBlock& operator=(const EnvironmentBlock&) = delete;

    void* get() const { return m_pBlock; }

private:
    torva::unique_hmodule m_hLibrary;
    DestroyEnvironmentBlockFn m_pDestroy = nullptr;
    void* m_pBlock = nullptr;
};

void WaitAndClose(PROCESS_INFORMATION& pi, DWORD waitMs) {
    torva::unique_process process(pi.hProcess);
    torva::unique_thread thread(pi.hThread);
    if (waitMs != 0)
        ::WaitForSingleObject(process.get(), waitMs);
}

// Creates the process as the token's user and waits for it to end.
bool CreateAsUserAndWait(HANDLE token, const std::wstring& path, const std::wstring& params,
                         int show) {
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = show ? SW_SHOW : SW_HIDE;
    std::wstring desktop = kDesktop;
    si.lpDesktop = &desktop[0];

    EnvironmentBlock environment(token);
    DWORD flags = NORMAL_PRIORITY_CLASS | CREATE_NEW_CONSOLE;
    if (environment.get())
        flags |= CREATE_UNICODE_ENVIRONMENT;

    std::wstring commandLine = BuildProcessCommandLine(path, params);
    PROCESS_INFORMATION pi = {};
    // The application name is given as well, so the image is never looked up
    // anywhere but at the path the caller checked.
    if (!::CreateProcessAsUserW(token, path.c_str(), &commandLine[0], nullptr, nullptr, FALSE,
                                flags, environment.get(), nullptr, &si, &pi))
        return false;
    WaitAndClose(pi, INFINITE);
    return true;
}

bool IsMajorVersionSixOrLater() {
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof(info);
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
    if (!::GetVersionExW(&info))
        return false;
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    return info.dwMajorVersion >= 6;
}

DWORD FindProcessId(const std::wstring& exeName) {
    HANDLE raw = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (raw == INVALID_HANDLE_VALUE)
        return 0;
    torva::unique_snapshot snapshot(raw);
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
         more = ::Process32NextW(snapshot.get(), &entry)) {
        if (torva::EqualsNoCase(entry.szExeFile, exeName))
            return entry.th32ProcessID;
    }
    return 0;
}

torva::unique_token DuplicateShellToken() {
    const DWORD pid = FindProcessId(deploy::GetText(deploy::Text::ShellProcess));
    if (pid == 0)
        return {};
    torva::unique_process process(::OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid));
    if (!process)
        return {};
    torva::unique_token token;
    if (!::OpenProcessToken(process.get(), TOKEN_ALL_ACCESS, token.put()))
        return {};
    torva::unique_token primary;
    if (!::DuplicateTokenEx(token.get(), MAXIMUM_ALLOWED, nullptr, SecurityImpersonation,
                            TokenPrimary, primary.put()))
        return {};
    return primary;
}

}  // namespace

std::wstring BuildProcessCommandLine(const std::wstring& path, const std::wstring& params) {
    return L"\"" + path + L"\" " + params;
}

bool StartProcessAsActiveUser(const std::wstring& path, const std::wstring& params, int show) {
    torva::unique_token token =
        IsMajorVersionSixOrLater() ? GetActiveUserFullToken() : GetActiveUserToken();
    if (!token)
        return false;
    if (!IsAdministratorsMember(token.get())) {
        token = GetOwnTokenInActiveSession();
        if (!token)
            return false;
    }
    return CreateAsUserAndWait(token.get(), path, params, show);
}

bool StartProcessWithUserToken(int show, const std::wstring& path, const std::wstring& params) {
    torva::unique_token token = GetActiveUserToken();
    if (!token)
        return false;
    return CreateAsUserAndWait(token.get(), path, params, show);
}

bool StartProcess(int show, const std::wstring& path, const std::wstring& params, DWORD waitMs) {
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = show ? SW_SHOWDEFAULT : SW_HIDE;
    std::wstring commandLine = BuildProcessCommandLine(path, params);
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessW(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &si, &pi))
        return false;
    WaitAndClose(pi, waitMs);
    return true;
}

bool StartProcessWithShellToken(const std::wstring& path, const std::wstring& params) {
    torva::unique_token token = DuplicateShellToken();
    if (!token)
        return false;

    const std::wstring formatted = BuildProcessCommandLine(path, params);
    // The command line travels in a fixed buffer; one that does not fit is not cut short.
    if (formatted.size() >= kShellCommandLineChars)
        return false;
    std::vector<wchar_t> commandLine(kShellCommandLineChars, L'\0');
    formatted.copy(commandLine.data(), formatted.size());

    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    torva::unique_hmodule advapi = torva::LoadSystemLibrary(L"advapi32.dll");
    auto createWithToken =
        torva::GetProc<CreateProcessWithTokenWFn>(advapi.get(), "CreateProcessWithTokenW");
    BOOL created = FALSE;
    if (createWithToken) {
        created = createWithToken(token.get(), 0, path.c_str(), commandLine.data(), 0, nullptr,
                                  nullptr, &si, &pi);
    } else {
        created = ::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                   nullptr, nullptr, &si, &pi);
    }
    if (!created)
        return false;
    WaitAndClose(pi, 0);
    return true;
}

namespace {

// The user's handler for web addresses, run by the system's own program.
constexpr wchar_t kUrlHandlerProgram[] = L"rundll32.exe";
constexpr wchar_t kUrlHandlerEntry[] = L"url.dll,FileProtocolHandler";

// Through the secondary logon service: it needs no privilege an elevated
// administrator lacks, unlike CreateProcessAsUserW.
bool StartWithToken(HANDLE token, const std::wstring& path, std::wstring& commandLine) {
    torva::unique_hmodule advapi = torva::LoadSystemLibrary(L"advapi32.dll");
    auto createWithToken =
        torva::GetProc<CreateProcessWithTokenWFn>(advapi.get(), "CreateProcessWithTokenW");
    if (!createWithToken)
        return false;  // never as this elevated process instead
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!createWithToken(token, 0, path.c_str(), &commandLine[0], 0, nullptr, nullptr, &si, &pi))
        return false;
    WaitAndClose(pi, 0);
    return true;
}

TokenStarter g_tokenStarter = &StartWithToken;
DesktopTokenSource g_desktopToken = &GetDesktopUserToken;

std::wstring SystemProgram(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::wstring();
    return std::wstring(folder, length) + L"\\" + name;
}

UserStart StartWith(HANDLE token, const std::wstring& path, const std::wstring& params) {
    if (path.empty())
        return UserStart::kFailed;
    std::wstring commandLine = BuildProcessCommandLine(path, params);
    return g_tokenStarter(token, path, commandLine) ? UserStart::kStarted : UserStart::kFailed;
}

}  // namespace

UserStart StartAsDesktopUser(const std::wstring& path, const std::wstring& params) {
    torva::unique_token token = g_desktopToken();
    if (!token)
        return UserStart::kNoUserToken;
    return StartWith(token.get(), path, params);
}

UserStart OpenUrlAsDesktopUser(const std::wstring& url, const std::wstring& browserPath) {
    torva::unique_token token = g_desktopToken();
    if (!token)
        return UserStart::kNoUserToken;
    const std::wstring handler = SystemProgram(kUrlHandlerProgram);
    if (StartWith(token.get(), handler, std::wstring(kUrlHandlerEntry) + L" " + url) ==
        UserStart::kStarted)
        return UserStart::kStarted;
    if (browserPath.empty())
        return UserStart::kFailed;
    return StartWith(token.get(), browserPath, url);
}

bool LaunchProduct() {
    const std::wstring folder = GetProductFolder();
    if (folder.empty())
        return false;
    const std::wstring product = folder + kProductExe;
    switch (StartAsDesktopUser(product, kProductParams)) {
        case UserStart::kStarted:
            return true;
        case UserStart::kFailed:
            return false;
        case UserStart::kNoUserToken:
            break;
    }
    LogLine("LaunchProduct: no desktop user token (error %lu), started as the installer",
            ::GetLastError());
    return StartProcess(1, product, kProductParams, 0);
}

void SetTokenStarterForTest(TokenStarter starter) {
    g_tokenStarter = starter ? starter : &StartWithToken;
}

void SetDesktopTokenSourceForTest(DesktopTokenSource source) {
    g_desktopToken = source ? source : &GetDesktopUserToken;
}
