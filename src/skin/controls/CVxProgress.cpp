/*
 * Paints a progress bar: a background skin or a rounded outline, the percentage text, then the bar
 * as a skin or a filled rounded rectangle, and the text once more clipped to the bar in a
 * contrasting colour. Fraction normalises the stored range and value, and BarRect turns a fraction
 * into the filled part of the inner rectangle. In indeterminate mode NextBlock replaces the
 * fraction's bar with a block whose state advances on every paint. On WM_NCCALCSIZE the height
 * comes from the background skin.
 */
#include "skin/controls/CVxProgress.h"

#include <algorithm>
#include <cwchar>
#include <utility>

#include "base/Percent.h"
#include "base/StringConv.h"
#include "skin/render/VxGdiScope.h"
#include "skin/render/VxDcScope.h"
#include "skin/skins/VxSkinTable.h"
#include "skin/style/VxStyle.h"

namespace {

const COLORREF kFrameColor = RGB(112, 112, 112);
const COLORREF kBarColor = RGB(66, 97, 144);
constexpr int kCorner = 2;
constexpr int kInset = 2;
// Indeterminate block: grows and moves this much per paint, up to this width.
constexpr int kBlockStep = 10;
constexpr int kBlockMaxWidth = 30;

// An empty or inverted rectangle draws nothing. The outline uses whatever pen the DC holds, which
// in PaintContent is the frame pen.
void RoundBar(HDC hdc, const RECT& rc, COLORREF fill) {
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    VxGdi::unique_hbrush brush(::CreateSolidBrush(fill));
    VxGdi::SelectScope select(hdc, brush.get());
    ::RoundRect(hdc, rc.left, rc.top, rc.right, rc.bottom, kCorner, kCorner);
}

}  // namespace

HRESULT CVxProgress::SetAttribute(std::string_view name, std::string_view value, bool bLoading) {
    if (name == "bgskin") {
        m_strBgSkin.assign(value);
    } else if (name == "posskin") {
        m_strPosSkin.assign(value);
    } else if (name == "skinposx") {
        m_nSkinPosX = torva::LeadingInt(value);
    } else if (name == "min") {
        m_nMin = torva::LeadingInt(value);
    } else if (name == "max") {
        m_nMax = torva::LeadingInt(value);
    } else if (name == "value") {
        m_nValue = torva::LeadingInt(value);
    } else if (name == "showpercent") {
        m_bShowPercent = torva::LeadingInt(value) != 0;
    } else if (name == "progressbar") {
        m_bIndeterminate = torva::LeadingInt(value) != 0;
    } else {
        return CVxWindow::SetAttribute(name, value, bLoading);
    }
    return S_OK;
}

// Min 0, max 200, value 50 gives 0.25; min 100 and max 0 are swapped first; value 250 is clamped
// to 200, giving 1.0. The stored members are changed.
double CVxProgress::Fraction() {
    if (m_nMax == m_nMin)
        return 0.0;
    if (m_nMin > m_nMax)
        std::swap(m_nMin, m_nMax);
    m_nValue = std::clamp(m_nValue, m_nMin, m_nMax);
    return static_cast<double>(m_nValue - m_nMin) / static_cast<double>(m_nMax - m_nMin);
}

RECT CVxProgress::BarRect(double fraction) {
    const int width = m_rc.right - m_rc.left;
    RECT rc;
    if (CVxSkinBase* skin = GetSkin(m_strPosSkin)) {
        // The inset from `skinposx` is capped at half the width so left never passes right; the
        // bar takes the skin's height, centred vertically.
        const int inset = std::min(m_nSkinPosX, width / 2);
        const int height = skin->GetSkinSize().cy;
        rc.left = m_rc.left + inset;
        rc.right = m_rc.right - inset;
        rc.top = m_rc.top + (m_rc.bottom - m_rc.top - height) / 2;
        rc.bottom = rc.top + height;
    } else {
        // With no position skin the bar is the whole rectangle shrunk by 2 on each side.
        rc = m_rc;
        ::InflateRect(&rc, -kInset, -kInset);
    }
    // Truncates: an inner width of 196 at 0.25 fills 49 pixels.
    rc.right = rc.left + static_cast<int>((rc.right - rc.left) * fraction);
    return rc;
}

// The block starts at the bar's left (m_nBlockLeft begins at -1, out of range), grows 10, 20, 30
// over three paints, then slides 10 per paint; once its left passes the bar's right end it starts
// again.
RECT CVxProgress::NextBlock() {
    RECT full = BarRect(1.0);
    if (m_nBlockLeft < 0 || m_nBlockLeft > full.right) {
        m_nBlockLeft = full.left;
        m_nBlockWidth = 0;
    }
    if (m_nBlockWidth < kBlockMaxWidth) {
        m_nBlockWidth = std::min(m_nBlockWidth + kBlockStep, kBlockMaxWidth);
    } else {
        m_nBlockLeft += kBlockStep;
    }
    RECT block = full;
    block.left = m_nBlockLeft;
    // The block is cut at the bar's right end as it slides out.
    block.right = std::min(m_nBlockLeft + m_nBlockWidth, static_cast<int>(full.right));
    return block;
}

std::wstring CVxProgress::AccValue() const {
    // From the stored numbers, without the clamping a paint does.
    const int span = m_nMax - m_nMin;
    // Integer division: min 0, max 3 and value 1 give 33%.
    const int percent = span != 0 ? (m_nValue - m_nMin) * 100 / span : 0;
    return torva::DecimalText(percent) + L"%";
}

std::wstring CVxProgress::PercentText(double fraction) const {
    return torva::DecimalText(torva::WholePercent(fraction)) + L'%';
}

void CVxProgress::PaintContent(HDC hdc) {
    // This pen outlines the frame and also the filled bar drawn by RoundBar.
    VxGdi::unique_hpen pen(::CreatePen(PS_SOLID, 1, kFrameColor));
    VxGdi::SelectScope selectPen(hdc, pen.get());
    if (CVxSkinBase* bg = GetSkin(m_strBgSkin)) {
        bg->DrawNineGrid(hdc, m_rc, 0, ScalesFonts(), 255);
    } else {
        // A null brush draws only the outline.
        VxGdi::SelectScope selectBrush(hdc, ::GetStockObject(NULL_BRUSH));
        ::RoundRect(hdc, m_rc.left, m_rc.top, m_rc.right, m_rc.bottom, kCorner, kCorner);
    }
    // Called before any bar is measured; it may reorder the stored min and max.
    const double fraction = Fraction();
    VxDcScope scope = PrepareDc(hdc);
    scope.SetBkMode(TRANSPARENT);
    // The text is drawn first in the normal text colour, so the part outside the bar keeps it.
    const std::wstring percent = m_bShowPercent ? PercentText(fraction) : std::wstring();
    RECT rcText = m_rc;
    constexpr UINT kCentred = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    if (!percent.empty()) {
        ::DrawTextW(hdc, percent.c_str(), static_cast<int>(percent.size()), &rcText, kCentred);
    }
    // In indeterminate mode the text still shows the fraction; only the bar ignores it.
    const RECT bar = m_bIndeterminate ? NextBlock() : BarRect(fraction);
    if (CVxSkinBase* pos = GetSkin(m_strPosSkin)) {
        // An empty bar draws no skin.
        if (bar.right > bar.left)
            pos->DrawNineGrid(hdc, bar, 0, ScalesFonts(), 255);
    } else {
        RoundBar(hdc, bar, kBarColor);
    }
    if (!percent.empty() && bar.right > bar.left) {
        // The part of the text over the bar in the contrasting colour.
        const COLORREF own = GetOwnBgColor();
        const COLORREF styleBg = Style().GetCrBg();
        // The colour over the bar is the element's own background colour, else the style's
        // background, else white.
        const COLORREF over =
            own != kVxNoColor ? own : (styleBg != kVxNoColor ? styleBg : RGB(255, 255, 255));
        // The saved DC brings back the clip region and text colour afterwards.
        VxGdi::SavedDc saved(hdc);
        ::IntersectClipRect(hdc, bar.left, bar.top, bar.right, bar.bottom);
        ::SetTextColor(hdc, over);
        ::DrawTextW(hdc, percent.c_str(), static_cast<int>(percent.size()), &rcText, kCentred);
    }
}

bool CVxProgress::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const bool bHandled = CVxWindow::ProcessMessage(message, wParam, lParam, pResult);
    // After the base class answers, a background skin with a height replaces the proposed height
    // with its scaled height; the width is left as it was.
    if (message == WM_NCCALCSIZE) {
        if (CVxSkinBase* bg = GetSkin(m_strBgSkin)) {
            const int height = bg->GetSkinSize().cy;
            if (height)
                reinterpret_cast<SIZE*>(lParam)->cy = ScaleUp(height);
        }
    }
    return bHandled;
}
