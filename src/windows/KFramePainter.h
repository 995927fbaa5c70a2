#pragma once
// The thin grey frame around the main window and the offer dialog, drawn over
// the elements with GDI+ so that it blends with what lies beneath.

#include <windows.h>

namespace KFramePainter {
void DrawFrame(HDC hdc, const RECT& rcClient);
}
