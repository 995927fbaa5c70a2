#pragma once
// Tokens used to start processes as the desktop user.

#include <windows.h>

#include <string>
#include <vector>

#include "base/UniqueAny.h"

torva::unique_token GetActiveSessionUserToken();  // last error 1168 when no session is active
torva::unique_token GetShellToken();
torva::unique_token GetActiveUserToken();
torva::unique_token GetActiveUserFullToken();
bool IsAdministratorsMember(HANDLE token);
bool GetActiveSessionId(DWORD& sessionId);
torva::unique_token GetOwnTokenInActiveSession();

// One running process, as the token lookup sees it.
struct KProcessEntry {
    DWORD dwProcessId = 0;
    std::wstring strExeName;
    DWORD dwSessionId = 0;
};

// The first process named `shellName` (ignoring case) in `sessionId`; 0 when
// that session has none. A shell of another session is never taken.
DWORD FindShellInSession(const std::vector<KProcessEntry>& processes, const std::wstring& shellName,
                         DWORD sessionId);

// The desktop user's own token, as the shell of this process's session holds
// it (for an administrator under UAC: the unelevated one), as a primary token
// for starting programs. Null when the session has no shell or its token
// cannot be had (the last error tells which).
torva::unique_token GetDesktopUserToken();
