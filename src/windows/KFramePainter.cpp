#include "windows/KFramePainter.h"

#include <algorithm>

// GDI+ headers expect these two in their namespace.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include "skin/resources/VxPngPool.h"

namespace KFramePainter {

void DrawFrame(HDC hdc, const RECT& rcClient) {
    if (!VxPngPool::Instance().IsGdiplusStarted())
        return;
    Gdiplus::Graphics graphics(hdc);
    const Gdiplus::Pen pen(Gdiplus::Color(100, 138, 138, 138), 2.0f);
    const Gdiplus::Point corners[] = {
        {rcClient.left, rcClient.top},
        {rcClient.right, rcClient.top},
        {rcClient.right, rcClient.bottom},
        {rcClient.left, rcClient.bottom},
    };
    graphics.DrawPolygon(&pen, corners, 4);
}

}  // namespace KFramePainter
