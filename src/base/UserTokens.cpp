/*
 * Finds a token for the interactive desktop user, mainly by asking the session API for the user of
 * the active session, and otherwise by taking the token of a running process whose name matches
 * the configured shell name. WtsApi resolves the session functions at run time, so a missing
 * library or export shows up as a null pointer, and callers check for it before use.
 * FindActiveSession and ForEachProcess are the shared walkers. The public functions build on them
 * with fallbacks, a linked-token lookup, moving this process's token into the active session, and
 * duplication into primary tokens. Every token returned is held in a unique_token and is empty on
 * failure.
 */
#include "base/UserTokens.h"

#include <tlhelp32.h>
#include <wtsapi32.h>

#include <vector>

#include "base/DeploySettings.h"
#include "base/OsVersion.h"
#include "base/StringConv.h"
#include "base/SystemLibrary.h"

namespace {

// wtsapi32.dll is not a known DLL: loaded from the system folder on use.
struct WtsApi {
    using EnumerateFn = BOOL(WINAPI*)(HANDLE, DWORD, DWORD, PWTS_SESSION_INFOW*, DWORD*);
    using QueryTokenFn = BOOL(WINAPI*)(ULONG, PHANDLE);
    using FreeFn = void(WINAPI*)(PVOID);

    // Members are initialised in declaration order, so module must stay declared first: the three
    // lookups below read it.
    torva::unique_hmodule module = torva::LoadSystemLibrary(L"wtsapi32.dll");
    EnumerateFn enumerate = torva::GetProc<EnumerateFn>(module.get(), "WTSEnumerateSessionsW");
    QueryTokenFn queryToken = torva::GetProc<QueryTokenFn>(module.get(), "WTSQueryUserToken");
    FreeFn free = torva::GetProc<FreeFn>(module.get(), "WTSFreeMemory");
};

enum class SessionLookup { Found, NoneActive, Failed };

// Takes the first session found in the WTSActive state. Failed means the API is unavailable or
// enumeration failed; NoneActive means enumeration worked but no session was active. sessionId is
// written only on Found.
SessionLookup FindActiveSession(const WtsApi& api, DWORD& sessionId) {
    if (!api.enumerate || !api.free)
        return SessionLookup::Failed;
    PWTS_SESSION_INFOW sessions = nullptr;
    DWORD count = 0;
    // Reserved 0 and version 1 are the values the enumeration API requires.
    if (!api.enumerate(WTS_CURRENT_SERVER_HANDLE, 0, 1, &sessions, &count))
        return SessionLookup::Failed;
    SessionLookup result = SessionLookup::NoneActive;
    for (DWORD i = 0; i < count; ++i) {
        if (sessions[i].State == WTSActive) {
            sessionId = sessions[i].SessionId;
            result = SessionLookup::Found;
            break;
        }
    }
    // The list is freed on both the found and the not-found path; the earlier returns happen
    // before anything was allocated.
    api.free(sessions);
    return result;
}

// Calls `visit` with each running process until it returns false.
template <typename Visit>
void ForEachProcess(Visit visit) {
    torva::unique_snapshot snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    // A failed snapshot returns INVALID_HANDLE_VALUE, which this kernel-handle alias treats as
    // valid. It is released instead of closed, so the destructor never passes it to CloseHandle.
    if (!snapshot || snapshot.get() == INVALID_HANDLE_VALUE) {
        snapshot.release();
        return;
    }
    PROCESSENTRY32W entry = {};
    // dwSize must be set before Process32FirstW, or the walk yields nothing.
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
         more = ::Process32NextW(snapshot.get(), &entry)) {
        if (!visit(entry))
            return;
    }
}

// Only the first name match in snapshot order is used, even when processes of that name run in
// several sessions. A processId of 0 doubles as "not found".
torva::unique_token TokenOfFirstProcessNamed(const std::wstring& name, DWORD processAccess) {
    DWORD processId = 0;
    ForEachProcess([&](const PROCESSENTRY32W& entry) {
        if (!torva::EqualsNoCase(entry.szExeFile, name))
            return true;
        processId = entry.th32ProcessID;
        return false;
    });
    if (processId == 0)
        return {};
    torva::unique_process process(::OpenProcess(processAccess, FALSE, processId));
    if (!process)
        return {};
    torva::unique_token token;
    // The token is requested with full access whatever processAccess allowed on the process; if
    // that is refused, the result is empty.
    if (!::OpenProcessToken(process.get(), TOKEN_ALL_ACCESS, token.put()))
        return {};
    return token;
}

}  // namespace

// Sets ERROR_NOT_FOUND when the session API is missing, enumeration fails or no session is active.
// When WTSQueryUserToken itself fails, its own last error is kept.
torva::unique_token GetActiveSessionUserToken() {
    WtsApi api;
    DWORD sessionId = 0;
    if (FindActiveSession(api, sessionId) != SessionLookup::Found || !api.queryToken) {
        ::SetLastError(ERROR_NOT_FOUND);
        return {};
    }
    torva::unique_token token;
    if (!api.queryToken(sessionId, token.put()))
        return {};
    return token;
}

torva::unique_token GetShellToken() {
    return TokenOfFirstProcessNamed(deploy::GetText(deploy::Text::ShellProcess),
                                    PROCESS_QUERY_INFORMATION);
}

torva::unique_token GetActiveUserToken() {
    if (GetOsClass() == 3)
        return GetShellToken();  // Windows 2000 has no session tokens
    torva::unique_token token = GetActiveSessionUserToken();
    // Any failure of the session route, not only a missing active session, falls back to the shell
    // process's token.
    return token ? std::move(token) : GetShellToken();
}

torva::unique_token GetActiveUserFullToken() {
    torva::unique_token token = GetActiveSessionUserToken();
    if (!token)
        token = GetShellToken();
    if (!token)
        return {};
    // A filtered administrator's token links to its full token.
    TOKEN_LINKED_TOKEN linked = {};
    DWORD size = 0;
    // When the call succeeds with a link, the linked full token is returned and the filtered one
    // is closed as `token` goes out of scope. When the call fails or gives no link, the original
    // token is returned.
    if (::GetTokenInformation(token.get(), TokenLinkedToken, &linked, sizeof(linked), &size) &&
        linked.LinkedToken)
        return torva::unique_token(linked.LinkedToken);
    return token;
}

// Checks only whether the builtin Administrators SID appears in the token's groups and ignores the
// group attributes. So a filtered token, where the group is deny-only, still counts as a member.
bool IsAdministratorsMember(HANDLE token) {
    if (!token)
        return false;
    DWORD size = 0;
    ::GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
    if (size == 0)
        return false;
    std::vector<BYTE> buffer(size);
    if (!::GetTokenInformation(token, TokenGroups, buffer.data(), size, &size))
        return false;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!::AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0,
                                    0, 0, 0, 0, 0, &administrators))
        return false;
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    bool found = false;
    // The loop stops at the first match; the SID is freed on both outcomes.
    for (DWORD i = 0; i < groups->GroupCount && !found; ++i)
        found = ::EqualSid(groups->Groups[i].Sid, administrators) != FALSE;
    ::FreeSid(administrators);
    return found;
}

bool GetActiveSessionId(DWORD& sessionId) {
    WtsApi api;
    // Found and NoneActive are final answers. Only when the session API is unavailable or fails
    // does the code fall back to guessing from the OS version.
    switch (FindActiveSession(api, sessionId)) {
        case SessionLookup::Found:
            return true;
        case SessionLookup::NoneActive:
            return false;
        case SessionLookup::Failed:
            break;
    }
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
    // A failed version query leaves vista false, so it too ends with session 0 being reported.
    const bool vista = ::GetVersionExW(&version) && version.dwMajorVersion == 6;
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    if (vista)
        return false;
    sessionId = 0;  // before sessions were separated, everybody lived in session 0
    return true;
}

// Duplicates this process's own token as a primary token and moves it into the active session. A
// program started with it has this process's rights but runs in that session. Changing
// TokenSessionId requires the TCB privilege.
torva::unique_token GetOwnTokenInActiveSession() {
    DWORD sessionId = 0;
    if (!GetActiveSessionId(sessionId))
        return {};
    torva::unique_token own;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ALL_ACCESS, own.put()))
        return {};
    torva::unique_token primary;
    if (!::DuplicateTokenEx(own.get(), MAXIMUM_ALLOWED, nullptr, SecurityIdentification,
                            TokenPrimary, primary.put()))
        return {};
    if (!::SetTokenInformation(primary.get(), TokenSessionId, &sessionId, sizeof(sessionId)))
        return {};
    return primary;
}

// A linear scan in vector order, so the first entry that matches both the session and the name
// wins.
DWORD FindShellInSession(const std::vector<KProcessEntry>& processes, const std::wstring& shellName,
                         DWORD sessionId) {
    for (const KProcessEntry& process : processes)
        if (process.dwSessionId == sessionId && torva::EqualsNoCase(process.strExeName, shellName))
            return process.dwProcessId;
    return 0;
}

torva::unique_token GetDesktopUserToken() {
    DWORD ownSession = 0;
    // Unlike the functions above, this one uses the session of the current process, not the active
    // console session.
    if (!::ProcessIdToSessionId(::GetCurrentProcessId(), &ownSession))
        return {};
    const std::wstring shellName = deploy::GetText(deploy::Text::ShellProcess);
    std::vector<KProcessEntry> shells;
    ForEachProcess([&](const PROCESSENTRY32W& entry) {
        KProcessEntry process;
        process.dwProcessId = entry.th32ProcessID;
        process.strExeName = entry.szExeFile;
        // Only the shell's session is asked for; a process that has ended
        // meanwhile simply drops out.
        if (torva::EqualsNoCase(process.strExeName, shellName) &&
            ::ProcessIdToSessionId(process.dwProcessId, &process.dwSessionId))
            shells.push_back(process);
        return true;
    });
    // The collected list holds only shells, so this selects the one in this process's session, if
    // any.
    const DWORD shell = FindShellInSession(shells, shellName, ownSession);
    if (shell == 0) {
        ::SetLastError(ERROR_NOT_FOUND);
        return {};
    }
    torva::unique_process process(::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, shell));
    if (!process)
        return {};
    torva::unique_token token;
    // Only duplicate and query rights are asked for on the shell's token, which is enough to
    // duplicate it; the copy then gets full access.
    if (!::OpenProcessToken(process.get(), TOKEN_DUPLICATE | TOKEN_QUERY, token.put()))
        return {};
    torva::unique_token primary;
    // SecurityImpersonation together with TokenPrimary yields a token usable for starting
    // processes.
    if (!::DuplicateTokenEx(token.get(), TOKEN_ALL_ACCESS, nullptr, SecurityImpersonation,
                            TokenPrimary, primary.put()))
        return {};
    return primary;
}
