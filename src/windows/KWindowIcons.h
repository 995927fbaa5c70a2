#pragma once
// The installer's icon (resource 200) on its windows' title bars.

#include <windows.h>

namespace KWindowIcons {
// Shared icons of the executable: loaded once, never destroyed.
void SetIcons(HWND hwnd, bool bLarge, bool bSmall);
}  // namespace KWindowIcons
