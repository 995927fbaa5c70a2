// The window frame: a 2-pixel grey line of alpha 100 centred on the client
// edges, so one pixel row of it shows on each edge, blended once, inside the
// update region only, whatever the row order and depth of the target.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "base/UniqueAny.h"
#include "skin/render/VxGdiScope.h"
#include "windows/KFramePainter.h"

// GDI+ headers expect these two in their namespace.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 40;

// A white DIB of `bits` per pixel (top-down or bottom-up) selected into a memory DC.
class Surface {
public:
    Surface(WORD bits, bool topDown) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = topDown ? -kHeight : kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = bits;
        info.bmiHeader.biCompression = BI_RGB;
        m_dc.reset(::CreateCompatibleDC(nullptr));
        void* pixels = nullptr;
        m_bitmap.reset(::CreateDIBSection(m_dc.get(), &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
        m_old = ::SelectObject(m_dc.get(), m_bitmap.get());
        RECT all{0, 0, kWidth, kHeight};
        ::FillRect(m_dc.get(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    }
    ~Surface() { ::SelectObject(m_dc.get(), m_old); }
    HDC Dc() const { return m_dc.get(); }
    COLORREF At(int x, int y) const {
        ::GdiFlush();
        return ::GetPixel(m_dc.get(), x, y) & 0xFFFFFF;
    }

private:
    VxGdi::unique_hdc m_dc;
    torva::unique_hgdiobj m_bitmap;
    HGDIOBJ m_old = nullptr;
};

struct Target {
    const char* name;
    WORD bits;
    bool topDown;
};

class FramePainter : public ::testing::TestWithParam<Target> {};

// 138 over white at alpha 100 of 255.
bool IsFrameGrey(COLORREF c) {
    return GetRValue(c) >= 206 && GetRValue(c) <= 212 && GetRValue(c) == GetGValue(c) &&
           GetGValue(c) == GetBValue(c);
}

TEST_P(FramePainter, OnePixelRowPerEdgeBlendedOnce) {
    Surface surface(GetParam().bits, GetParam().topDown);
    KFramePainter::DrawFrame(surface.Dc(), RECT{0, 0, kWidth, kHeight});
    for (POINT p :
         {POINT{0, 20}, POINT{kWidth - 1, 20}, POINT{30, 0}, POINT{30, kHeight - 1}, POINT{0, 0},
          POINT{kWidth - 1, 0}, POINT{0, kHeight - 1}, POINT{kWidth - 1, kHeight - 1}})
        EXPECT_TRUE(IsFrameGrey(surface.At(p.x, p.y)))
            << "(" << p.x << "," << p.y << ") " << std::hex << surface.At(p.x, p.y);
    for (POINT p :
         {POINT{1, 20}, POINT{kWidth - 2, 20}, POINT{30, 1}, POINT{30, kHeight - 2}, POINT{1, 1}})
        EXPECT_EQ(RGB(255, 255, 255), surface.At(p.x, p.y)) << "(" << p.x << "," << p.y << ")";
}

// The update region is the bottom right quarter: the frame shows there only
// (which also tells a row order mix-up of the back buffer).
TEST_P(FramePainter, StaysInsideTheClipOfTheContext) {
    Surface surface(GetParam().bits, GetParam().topDown);
    torva::unique_hgdiobj quarter(::CreateRectRgn(kWidth / 2, kHeight / 2, kWidth, kHeight));
    ::SelectClipRgn(surface.Dc(), static_cast<HRGN>(quarter.get()));
    KFramePainter::DrawFrame(surface.Dc(), RECT{0, 0, kWidth, kHeight});
    EXPECT_TRUE(IsFrameGrey(surface.At(kWidth - 1, kHeight - 5)));
    EXPECT_TRUE(IsFrameGrey(surface.At(kWidth - 10, kHeight - 1)));
    EXPECT_EQ(RGB(255, 255, 255), surface.At(kWidth - 1, 4)) << "right edge above the clip";
    EXPECT_EQ(RGB(255, 255, 255), surface.At(kWidth - 10, 0)) << "top edge";
    EXPECT_EQ(RGB(255, 255, 255), surface.At(0, kHeight - 5)) << "left edge";
    EXPECT_EQ(RGB(255, 255, 255), surface.At(10, kHeight - 1)) << "bottom edge left of the clip";
}

// The same pixels as GDI+ drawing the line straight through the context,
// the slow way the frame painter avoids.
TEST(FramePainterReference, AgreesToThePixelWithGdiplusOnTheContext) {
    Surface painted(32, true);
    Surface reference(32, true);
    torva::unique_hgdiobj clip(::CreateRectRgn(10, 20, kWidth, kHeight));
    for (const Surface* surface : {&painted, &reference})
        ::SelectClipRgn(surface->Dc(), static_cast<HRGN>(clip.get()));
    KFramePainter::DrawFrame(painted.Dc(), RECT{0, 0, kWidth, kHeight});
    {
        Gdiplus::Graphics graphics(reference.Dc());
        const Gdiplus::Pen pen(Gdiplus::Color(100, 138, 138, 138), 2.0f);
        const Gdiplus::Point corners[] = {{0, 0}, {kWidth, 0}, {kWidth, kHeight}, {0, kHeight}};
        graphics.DrawPolygon(&pen, corners, 4);
    }
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) differing += painted.At(x, y) != reference.At(x, y);
    EXPECT_EQ(0, differing);
}

INSTANTIATE_TEST_SUITE_P(Targets, FramePainter,
                         ::testing::Values(Target{"Dib32TopDown", 32, true},
                                           Target{"Dib32BottomUp", 32, false},
                                           Target{"Dib24BottomUp", 24, false}),
                         [](const ::testing::TestParamInfo<Target>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
