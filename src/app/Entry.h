#pragma once
// The whole life of the front-end process, from the entry point to its return.

#include <windows.h>

// Start-up, the installer window, shut-down; returns 0 in every case.
int RunFrontEnd(HINSTANCE instance, const wchar_t* commandLine, int showCommand);
