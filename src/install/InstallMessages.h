#pragma once
// Messages of the install run's events (KMessageRunObserver) to the window
// that watches it.

#include <windows.h>

// wParam: percent 0..100, lParam: transfer rate in bytes per millisecond.
constexpr UINT UM_DOWNLOAD_PROGRESS = 1127;
// The run's worker ended (posted only to a receiver that asked for it).
constexpr UINT UM_SILENT_FINISHED = 1130;
// Initialisation or the preparing run failed.
constexpr UINT UM_PREPARE_FAILED = 1131;
// Every packet is ready; the install may start.
constexpr UINT UM_DOWNLOAD_DONE = 1134;
// After installing, the product is found installed.
constexpr UINT UM_INSTALL_SUCCEEDED = 1136;
// After installing, the product is not found installed.
constexpr UINT UM_INSTALL_FAILED = 1137;
