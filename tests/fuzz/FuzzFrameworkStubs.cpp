// The framework's resource singletons and renderers as the layout and skin
// loaders see them in the fuzz build: the picture pools answer fake pictures
// sized from the resource id, the DPI settings answer the scale the fuzz
// target chose, fonts are tokens and text is measured as 7 x 16 per character.
// Everything else on these paths is the framework's own code.
#include <windows.h>

#include <gdiplus.h>

#include <algorithm>
#include <memory>
#include <string>

#include "FuzzFramework.h"
#include "base/ModulePath.h"
#include "skin/controls/VxThemePainter.h"
#include "skin/render/VxFillRender.h"
#include "skin/render/VxGradientRender.h"
#include "skin/render/VxTextRender.h"
#include "skin/resources/VxDpiSettings.h"
#include "skin/resources/VxFontPool.h"
#include "skin/resources/VxImageCache.h"
#include "skin/resources/VxScaleMath.h"

namespace {

float g_scale = 1.0f;

// Width 1 .. 200 and height 1 .. 60 from the id; id 0 is a missing picture.
std::unique_ptr<Gdiplus::Image> FakePicture(UINT id, float factor) {
    if (id == 0)
        return nullptr;
    const UINT width = 1 + (id * 7) % 200;
    const UINT height = 1 + (id * 13) % 60;
    return std::make_unique<Gdiplus::Image>(static_cast<UINT>(width * factor),
                                            static_cast<UINT>(height * factor));
}

}  // namespace

void FuzzSetScale(float scale) {
    g_scale = scale;
}

// ---- picture pools
VxImageCache::VxImageCache() = default;
VxImageCache::~VxImageCache() = default;
VxImageCache& VxImageCache::Instance() {
    static VxImageCache pool;
    return pool;
}
Gdiplus::Image* VxImageCache::GetPngImage(UINT id) {
    auto& slot = m_images[id];
    if (!slot)
        slot = FakePicture(id, 1.0f);
    return slot.get();
}
Gdiplus::Image* VxImageCache::GetDpiImage(UINT id, float* scale) {
    if (id % 2 == 0)
        return nullptr;
    auto& slot = m_dpiImages[id];
    if (!slot)
        slot = FakePicture(id, 1.5f);
    if (scale != nullptr)
        *scale = 1.5f;
    return slot.get();
}
Gdiplus::Image* VxImageCache::GetJpgImage(UINT id) {
    auto& slot = m_jpgImages[id];
    if (!slot)
        slot = FakePicture(id, 1.0f);
    return slot.get();
}
HBITMAP VxImageCache::GetBitmap(UINT id) {
    auto found = m_bitmaps.find(id);
    if (found == m_bitmaps.end()) {
        HANDLE loaded = ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id & 0xFFFF),
                                     IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
        found = m_bitmaps.emplace(id, torva::unique_hgdiobj(static_cast<HGDIOBJ>(loaded))).first;
    }
    return static_cast<HBITMAP>(found->second.get());
}

// ---- DPI settings: the chosen scale, through the framework's own saturating conversions
VxDpiSettings::VxDpiSettings() = default;
VxDpiSettings& VxDpiSettings::Instance() {
    static VxDpiSettings settings;
    return settings;
}
bool VxDpiSettings::IsScalingEnabled() {
    return g_scale != 1.0f;
}
float VxDpiSettings::GetScale() {
    return g_scale;
}
int VxDpiSettings::GetDpi() {
    return VxScaleTrunc(g_scale, 96);
}
int VxDpiSettings::ScaleIfEnabled(int v) {
    return IsScalingEnabled() ? VxScaleTrunc(g_scale, v) : v;
}
int VxDpiSettings::ScaleDown(int v) {
    return IsScalingEnabled() ? VxSaturateCoord(v / static_cast<long double>(g_scale)) : v;
}
int VxDpiSettings::ScaleFontHeight(int v, bool scale) {
    return scale ? VxScaleTrunc(g_scale, v) : v;
}

// ---- fonts: tokens
VxFontPool::VxFontPool() : m_strDefaultFace(L"Fuzz Sans"), m_nDefaultHeight(-12) {}
VxFontPool& VxFontPool::Instance() {
    static VxFontPool pool;
    return pool;
}
HFONT VxFontPool::GetFont(WORD code, bool scale) {
    return reinterpret_cast<HFONT>(static_cast<uintptr_t>(0x10000 + code * 2 + (scale ? 1 : 0)));
}
bool VxFontPool::IsYaHeiFace(std::wstring_view face) {
    return face == L"Microsoft YaHei";
}

// ---- text: 7 x 16 pixels a character, wrapped at the box width when asked
namespace VxTextRender {
SIZE MeasureGdi(HFONT, std::wstring_view text, const RECT& box, UINT textMode) {
    const long long width = 7LL * static_cast<long long>(text.size());
    const long long boxWidth = static_cast<long long>(box.right) - box.left;
    if ((textMode & DT_WORDBREAK) && boxWidth > 0 && width > boxWidth) {
        const long long lines = (width + boxWidth - 1) / boxWidth;
        return SIZE{static_cast<LONG>(boxWidth),
                    static_cast<LONG>(std::min(lines * 16, 1LL << 30))};
    }
    return SIZE{static_cast<LONG>(std::min(width, 1LL << 30)), 16};
}
SIZE MeasureGdiplus(HFONT hFont, std::wstring_view text, const RECT& box) {
    return MeasureGdi(hFont, text, box, DT_WORDBREAK);
}
void DrawGdi(HDC, std::wstring_view, const RECT&, UINT) {}
bool DrawShadow(HDC, std::wstring_view, const RECT&, UINT, COLORREF, COLORREF) {
    return false;
}
void DrawGdiplus(HDC, std::wstring_view, const RECT&, BYTE, const GdiplusText&) {}
}  // namespace VxTextRender

// ---- fills: nothing to fill
namespace VxFillRender {
void FillSolid(HDC, const RECT&, COLORREF) {}
void FillAlpha(HDC, const RECT&, COLORREF, BYTE) {}
void Border(HDC, const RECT&) {}
}  // namespace VxFillRender
namespace VxGradientRender {
void Fill(HDC, const RECT&, COLORREF, COLORREF, bool) {}
void Outline(HDC, const RECT&, COLORREF) {}
}  // namespace VxGradientRender
namespace VxThemePainter {
void DrawButton(HWND, HDC, int, int, UINT, RECT&) {}
}  // namespace VxThemePainter

namespace torva {
std::wstring GetOwnDirectory() {
    return std::wstring();
}
}  // namespace torva
