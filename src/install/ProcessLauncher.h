#pragma once
// Starting other programs: packet installers as the desktop user, the
// installed product, and web pages in the desktop user's browser.

#include <windows.h>

#include <string>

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

// Starts the installed product with "-from:3"; no wait.
bool LaunchProduct();
