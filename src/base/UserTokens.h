#pragma once
// Tokens used to start processes as the desktop user.

#include <windows.h>

#include "base/UniqueAny.h"

torva::unique_token GetActiveSessionUserToken();  // last error 1168 when no session is active
torva::unique_token GetShellToken();
torva::unique_token GetActiveUserToken();
torva::unique_token GetActiveUserFullToken();
bool IsAdministratorsMember(HANDLE token);
bool GetActiveSessionId(DWORD& sessionId);
torva::unique_token GetOwnTokenInActiveSession();
