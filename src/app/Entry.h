#pragma once
// The whole life of the front-end process, from the entry point to its return.

#include <windows.h>

// Start-up, the installer window, shut-down. Returns the exit code: 0 for an
// interactive run; a silent run's outcome otherwise (windows/ExitCodes.h).
int RunFrontEnd(HINSTANCE instance, const wchar_t* commandLine, int showCommand);
