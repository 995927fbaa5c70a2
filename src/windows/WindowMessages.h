#pragma once
// Messages the installer windows post to themselves (the worker's messages are
// in install/InstallMessages.h, the tray icon's in windows/KTrayIcon.h).

#include <windows.h>

// Start the install as if the user had clicked (silent mode).
constexpr UINT UM_START_INSTALL = 1129;
// wParam: the install-folder check's code, 0 when the folder is usable.
constexpr UINT UM_PATH_CHECKED = 1132;
