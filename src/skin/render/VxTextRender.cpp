/*
 * Draws and measures text in three ways: GDI DrawTextW, comctl32's DrawShadowText looked up at run
 * time, and GDI+ DrawString and MeasureString built from the font the device context or a given
 * HFONT holds. Measuring does not use a painting context; it uses one process-wide memory device
 * context. The GDI+ paths draw nothing, or return a zero size, until the image cache reports its
 * GDI+ session as started. DrawText-style DT_ flags from a style are turned into GDI+ alignment, a
 * line limit and trimming.
 */
#include "skin/render/VxTextRender.h"

#include <algorithm>
#include <cmath>

// GDI+ headers expect these two in the global namespace.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include "base/SystemLibrary.h"
#include "base/UniqueAny.h"
#include "skin/render/VxDcScope.h"
#include "skin/resources/VxImageCache.h"

namespace {

using DrawShadowTextFn = int(WINAPI*)(HDC, LPCWSTR, UINT, RECT*, DWORD, COLORREF, COLORREF, int,
                                      int);

// The function-local statics are initialised once, even when threads call this at the same time.
// The result is null when comctl32 cannot be loaded or lacks the export, and DrawShadow then
// returns false.
DrawShadowTextFn ShadowFunction() {
    // Looked up once; the library stays loaded for the life of the process.
    // From the system folder only, like every other load: the executable's
    // own folder is usually a downloads folder.
    static torva::unique_hmodule s_comctl(torva::LoadSystemLibrary(L"comctl32.dll"));
    // The FARPROC is converted to the typed pointer by way of void*.
    static DrawShadowTextFn s_fn =
        s_comctl ? reinterpret_cast<DrawShadowTextFn>(
                       reinterpret_cast<void*>(::GetProcAddress(s_comctl.get(), "DrawShadowText")))
                 : nullptr;
    return s_fn;
}

// A memory device context kept for measuring outside painting.
HDC MeasureDc() {
    // The DC is created on the first call and deleted at static destruction. If creation fails,
    // hdc stays null and both Measure functions return a zero size.
    struct DcOwner {
        HDC hdc = ::CreateCompatibleDC(nullptr);
        ~DcOwner() {
            if (hdc)
                ::DeleteDC(hdc);
        }
    };
    static DcOwner s_owner;
    return s_owner.hdc;
}

// Checked before any Gdiplus object is built, because GDI+ objects need a started session.
bool GdiplusReady() {
    // The image pool owns the process's GDI+ session.
    return VxImageCache::Instance().IsGdiplusStarted();
}

}  // namespace

namespace VxTextRender {

void DrawGdi(HDC hdc, std::wstring_view text, const RECT& rc, UINT textMode) {
    // DrawTextW takes a non-const RECT, so a copy is passed and the caller's rectangle stays
    // unchanged.
    RECT box = rc;
    ::DrawTextW(hdc, text.data(), static_cast<int>(text.size()), &box, textMode);
}

bool DrawShadow(HDC hdc, std::wstring_view text, const RECT& rc, UINT textMode, COLORREF crText,
                COLORREF crShadow) {
    DrawShadowTextFn fn = ShadowFunction();
    if (fn == nullptr)
        return false;
    RECT box = rc;
    // A result above zero counts as drawn. Any other result makes the caller fall back to plain
    // text.
    return fn(hdc, text.data(), static_cast<UINT>(text.size()), &box, textMode, crText, crShadow, 2,
              2) > 0;
}

void DrawGdiplus(HDC hdc, std::wstring_view text, const RECT& rc, BYTE alpha,
                 const GdiplusText& format) {
    if (!GdiplusReady())
        return;
    LOGFONTW lf = {};
    HGDIOBJ hFont = ::GetCurrentObject(hdc, OBJ_FONT);
    // Without a font selected into the DC, or when its LOGFONT cannot be read, nothing is drawn.
    if (hFont == nullptr || ::GetObjectW(hFont, sizeof(lf), &lf) == 0)
        return;
    const COLORREF cr = ::GetTextColor(hdc);

    Gdiplus::Graphics graphics(hdc);
    graphics.SetTextRenderingHint(static_cast<Gdiplus::TextRenderingHint>(format.nRenderingHint));
    Gdiplus::Font font(hdc, &lf);
    // Only the alpha comes from the parameter; red, green and blue come from the DC's text colour.
    // For example, alpha 128 with red text draws half-transparent red.
    Gdiplus::SolidBrush brush(Gdiplus::Color(alpha, GetRValue(cr), GetGValue(cr), GetBValue(cr)));

    Gdiplus::StringFormat fmt;
    Gdiplus::StringAlignment align = Gdiplus::StringAlignmentNear;
    Gdiplus::StringAlignment lineAlign = Gdiplus::StringAlignmentNear;
    if (format.uTextMode & DT_CENTER)
        align = Gdiplus::StringAlignmentCenter;
    if (format.uTextMode & DT_VCENTER)
        lineAlign = Gdiplus::StringAlignmentCenter;
    // The extended flags are tested after uTextMode, so they win. Within them, DT_RIGHT is tested
    // after DT_CENTER and DT_BOTTOM after DT_VCENTER, so the later ones win. For example,
    // uTextMode DT_CENTER with uTextModeEx DT_RIGHT gives Far. DT_LEFT and DT_TOP are zero, so
    // Near stays the default.
    const UINT ex = format.uTextModeEx;
    if (ex & DT_CENTER)
        align = Gdiplus::StringAlignmentCenter;
    if (ex & DT_RIGHT)
        align = Gdiplus::StringAlignmentFar;
    if (ex & DT_VCENTER)
        lineAlign = Gdiplus::StringAlignmentCenter;
    if (ex & DT_BOTTOM)
        lineAlign = Gdiplus::StringAlignmentFar;
    // DT_SINGLELINE maps to the line-limit flag, which lays out only whole lines that fit the
    // rectangle.
    if (ex & DT_SINGLELINE)
        fmt.SetFormatFlags(fmt.GetFormatFlags() | Gdiplus::StringFormatFlagsLineLimit);
    fmt.SetAlignment(align);
    fmt.SetLineAlignment(lineAlign);
    // Only one trimming is set: end ellipsis takes priority over word ellipsis, and word ellipsis
    // over path ellipsis.
    if (format.uTextMode & DT_END_ELLIPSIS) {
        fmt.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    } else if (format.uTextMode & DT_WORD_ELLIPSIS) {
        fmt.SetTrimming(Gdiplus::StringTrimmingEllipsisWord);
    } else if (format.uTextMode & DT_PATH_ELLIPSIS) {
        fmt.SetTrimming(Gdiplus::StringTrimmingEllipsisPath);
    }
    const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(rc.left),
                                static_cast<Gdiplus::REAL>(rc.top),
                                static_cast<Gdiplus::REAL>(rc.right - rc.left),
                                static_cast<Gdiplus::REAL>(rc.bottom - rc.top));
    // The explicit length means the view does not need a terminating null.
    graphics.DrawString(text.data(), static_cast<INT>(text.size()), &font, layout, &fmt, &brush);
}

SIZE MeasureGdi(HFONT hFont, std::wstring_view text, const RECT& box, UINT textMode) {
    HDC hdc = MeasureDc();
    // Empty text returns 0 x 0 without touching the DC.
    if (hdc == nullptr || text.empty())
        return SIZE{0, 0};
    VxDcScope scope(hdc);
    scope.UseFont(hFont);
    RECT rc = box;
    ::DrawTextW(hdc, text.data(), static_cast<int>(text.size()), &rc, textMode | DT_CALCRECT);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

SIZE MeasureGdiplus(HFONT hFont, std::wstring_view text, const RECT& box) {
    HDC hdc = MeasureDc();
    if (hdc == nullptr || text.empty() || !GdiplusReady())
        return SIZE{0, 0};
    LOGFONTW lf = {};
    // A null or unreadable hFont falls back to the LOGFONT of DEFAULT_GUI_FONT.
    if (hFont == nullptr || ::GetObjectW(hFont, sizeof(lf), &lf) == 0) {
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    }
    Gdiplus::Graphics graphics(hdc);
    Gdiplus::Font font(hdc, &lf);
    Gdiplus::StringFormat fmt;
    fmt.SetAlignment(Gdiplus::StringAlignmentNear);
    fmt.SetLineAlignment(Gdiplus::StringAlignmentNear);
    // The layout starts at the origin: only the box's width and height affect the measured size.
    const Gdiplus::RectF layout(0.0f, 0.0f, static_cast<Gdiplus::REAL>(box.right - box.left),
                                static_cast<Gdiplus::REAL>(box.bottom - box.top));
    Gdiplus::RectF bound;
    if (graphics.MeasureString(text.data(), static_cast<INT>(text.size()), &font, layout, &fmt,
                               &bound) != Gdiplus::Ok) {
        return SIZE{0, 0};
    }
    // Rounding up keeps the text from being clipped. For example, 10.2 x 15.0 gives 11 x 15.
    return SIZE{static_cast<LONG>(std::ceil(bound.Width)),
                static_cast<LONG>(std::ceil(bound.Height))};
}

}  // namespace VxTextRender
