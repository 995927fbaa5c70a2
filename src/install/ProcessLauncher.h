#pragma once
// Starting other programs: packet installers as the desktop user, the
// installed product, and web pages in the desktop user's browser.

#include <windows.h>

#include <string>

#include "base/UniqueAny.h"

// "\"path\" params" — the space stays even when params is empty.
std::wstring BuildProcessCommandLine(const std::wstring& path, const std::wstring& params);

// As the active session's user (its full token when elevated, else the own
// token moved to the active session); waits for the process to end.
bool StartProcessAsActiveUser(const std::wstring& path, const std::wstring& params, int show);

// As the active session's user token, without a fall-back; waits for the end.
bool StartProcessWithUserToken(int show, const std::wstring& path, const std::wstring& params);

// Plain CreateProcessW; waits up to waitMs (0: no wait, INFINITE: until the end).
bool StartProcess(int show, const std::wstring& path, const std::wstring& params, DWORD waitMs);

// With the desktop shell's token, so that a web page opens as the desktop user; no wait.
bool StartProcessWithShellToken(const std::wstring& path, const std::wstring& params);

// How a start as the desktop user ended.
enum class UserStart {
    kStarted,      // the program runs as the desktop user
    kNoUserToken,  // no shell in this session to take the user's token from
    kFailed,       // the token was there, the program did not start
};

// Starts the program at `path` (a full path: no search, no association, no
// App Paths entry is involved) with the desktop user's own token, taken from
// the shell of this process's session, so that it never runs elevated; no wait.
UserStart StartAsDesktopUser(const std::wstring& path, const std::wstring& params);

// Opens a web address as the desktop user: through the user's own handler for
// web addresses, started as the user by the system's full path, else in the
// browser at `browserPath` (a full path; may be empty).
UserStart OpenUrlAsDesktopUser(const std::wstring& url, const std::wstring& browserPath);

// Starts the installed product with "-from:3" as the desktop user; without the
// user's token (logged), as this process, as before. No wait.
bool LaunchProduct();

// Tests replace how a program is started with a token and where the token
// comes from; null restores each.
using TokenStarter = bool (*)(HANDLE token, const std::wstring& path, std::wstring& commandLine);
using DesktopTokenSource = torva::unique_token (*)();
void SetTokenStarterForTest(TokenStarter starter);
void SetDesktopTokenSourceForTest(DesktopTokenSource source);
