#pragma once
// Check boxes and radio buttons drawn by the visual-styles theme when uxtheme
// is there (looked up at run time), else by the classic frame control.

#include <windows.h>

namespace VxThemePainter {

// `part` and `state` are the theme's BUTTON part and state; `frameFlags` the
// DrawFrameControl flags used without a theme.
void DrawButton(HWND hwnd, HDC hdc, int part, int state, UINT frameFlags, RECT& rc);

}  // namespace VxThemePainter
