/*
 * Each time the element paints, sends WM_PAINT with no parameters to the real window if one is
 * found.
 */
#include "skin/controls/CVxRealWnd2.h"

void CVxRealWnd2::PaintContent(HDC) {
    if (HWND real = RealWindow())
        ::SendMessageW(real, WM_PAINT, 0, 0);
}
