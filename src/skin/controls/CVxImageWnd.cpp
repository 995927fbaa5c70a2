/*
 * Draws a skin in the element's rectangle in a way chosen by cliptype. Types 1 and 2 draw through
 * a GDI+ pie or rectangle clip, type 3 draws through three points, and any other type draws a
 * nine-grid with a frame. Comma-separated clipparam values supply the shapes. Group membership is
 * kept in a shared group table: joined after loading or on a later group change, and left on
 * destruction. Without use_pos_size or a four-item pos, the non-client size message sets the
 * element's size from the scaled skin.
 */
#include "skin/controls/CVxImageWnd.h"

#include <gdiplus.h>

#include "base/StringConv.h"
#include "skin/controls/VxGroupTable.h"
#include "skin/skins/VxSkinTable.h"

namespace {

// Caps how many clip values are read; any further values are dropped.
constexpr size_t kMaxClipParams = 20;

// Each comma-separated piece goes through LeadingInt, so "10,20,30" gives {10, 20, 30}. A trailing
// comma empties the text and ends the loop, so "1," gives {1}.
std::vector<int> ParseIntList(std::string_view text) {
    std::vector<int> values;
    while (!text.empty() && values.size() < kMaxClipParams) {
        const size_t comma = text.find(',');
        values.push_back(torva::LeadingInt(text.substr(0, comma)));
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return values;
}

// Missing parameters read as 0, so a short list never indexes out of range.
int Param(const std::vector<int>& params, size_t index) {
    return index < params.size() ? params[index] : 0;
}

}  // namespace

CVxImageWnd::~CVxImageWnd() {
    // Pairs with the Join made after loading or on a group change.
    VxGroupTable::Instance().Leave(m_strGroup, GetHandle());
}

HRESULT CVxImageWnd::SetAttribute(std::string_view name, std::string_view value, bool bLoading) {
    if (name == "skin") {
        m_strSkin.assign(value);
    } else if (name == "sub") {
        m_nSub = torva::LeadingInt(value);
    } else if (name == "ico") {
        m_strIco.assign(value);
    } else if (name == "ico_top") {
        m_nIcoTop = torva::LeadingInt(value);
    } else if (name == "caption") {
        m_strCaption = torva::Utf8ToWide(value);
    } else if (name == "caption_top") {
        m_nCaptionTop = torva::LeadingInt(value);
    } else if (name == "group") {
        // During loading the group name is only recorded, and OnAttributesLoaded joins it once. A
        // later change leaves the old group before joining the new one.
        if (!bLoading)
            VxGroupTable::Instance().Leave(m_strGroup, GetHandle());
        m_strGroup.assign(value);
        if (!bLoading)
            VxGroupTable::Instance().Join(m_strGroup, GetHandle());
    } else if (name == "mask") {
        m_strMask.assign(value);
    } else if (name == "cliptype") {
        m_nClipType = torva::LeadingInt(value);
    } else if (name == "clipparam") {
        m_clipParams = ParseIntList(value);
    } else if (name == "alpha") {
        m_nAlpha = torva::LeadingInt(value);
    } else if (name == "use_pos_size") {
        m_bUsePosSize = torva::LeadingInt(value) != 0;
    } else {
        return CVxWindow::SetAttribute(name, value, bLoading);
    }
    return S_OK;
}

void CVxImageWnd::OnAttributesLoaded() {
    CVxWindow::OnAttributesLoaded();
    VxGroupTable::Instance().Join(m_strGroup, GetHandle());
}

bool CVxImageWnd::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const bool bHandled = CVxWindow::ProcessMessage(message, wParam, lParam, pResult);
    // lParam points to the SIZE to overwrite. A zero skin dimension leaves that side as the base
    // computed it.
    if (message == WM_NCCALCSIZE && !m_bUsePosSize && !GetPosition().IsRect()) {
        // The picture decides the size of an image that sizes to its content;
        // a four-item pos keeps the size it spells out.
        if (CVxSkinBase* skin = GetSkin(m_strSkin)) {
            const SIZE skinSize = skin->GetSkinSize();
            SIZE* pSize = reinterpret_cast<SIZE*>(lParam);
            if (skinSize.cx)
                pSize->cx = ScaleUp(skinSize.cx);
            if (skinSize.cy)
                pSize->cy = ScaleUp(skinSize.cy);
        }
    }
    return bHandled;
}

void CVxImageWnd::PaintContent(HDC hdc) {
    if (CVxSkinBase* skin = GetSkin(m_strSkin))
        PaintSkin(hdc, skin, m_nSub);
}

void CVxImageWnd::PaintSkin(HDC hdc, CVxSkinBase* skin, int frame) {
    switch (m_nClipType) {
        // Types 1 and 2 share the GDI+ clip path, and any type not listed draws the nine-grid with
        // the given frame.
        case 1:
        case 2:
            PaintClipped(hdc, skin);
            break;
        case 3: {
            // Three corners of a parallelogram, as offsets from the top-left.
            const POINT points[3] = {
                {m_rc.left + Param(m_clipParams, 0), m_rc.top + Param(m_clipParams, 1)},
                {m_rc.left + Param(m_clipParams, 2), m_rc.top + Param(m_clipParams, 3)},
                {m_rc.left + Param(m_clipParams, 4), m_rc.top + Param(m_clipParams, 5)}};
            const SIZE size = skin->GetSkinSize();
            // The whole picture is the source for the three destination points.
            skin->DrawPoints(hdc, points, RECT{0, 0, size.cx, size.cy});
            break;
        }
        default:
            skin->DrawNineGrid(hdc, m_rc, frame, ScalesFonts(), 255);
            break;
    }
}

void CVxImageWnd::PaintClipped(HDC hdc, CVxSkinBase* skin) {
    Gdiplus::Graphics graphics(hdc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    Gdiplus::GraphicsPath path;
    const float x = static_cast<float>(m_rc.left + Param(m_clipParams, 0));
    const float y = static_cast<float>(m_rc.top + Param(m_clipParams, 1));
    const float w = static_cast<float>(Param(m_clipParams, 2));
    const float h = static_cast<float>(Param(m_clipParams, 3));
    // Type 1 is a pie inside the box (x, y, w, h), with start and sweep angles from params 4 and
    // 5. Type 2 is the box itself.
    if (m_nClipType == 1) {
        path.AddPie(x, y, w, h, static_cast<float>(Param(m_clipParams, 4)),
                    static_cast<float>(Param(m_clipParams, 5)));
    } else {
        path.AddRectangle(Gdiplus::RectF(x, y, w, h));
    }
    graphics.SetClip(&path);
    const SIZE size = skin->GetSkinSize();
    // The whole picture is stretched over the whole element, and the clip decides what shows.
    const Gdiplus::RectF dst(static_cast<float>(m_rc.left), static_cast<float>(m_rc.top),
                             static_cast<float>(m_rc.right - m_rc.left),
                             static_cast<float>(m_rc.bottom - m_rc.top));
    const Gdiplus::RectF src(0.0f, 0.0f, static_cast<float>(size.cx), static_cast<float>(size.cy));
    // A non-negative alpha is a percentage applied to the image's alpha channel, so 50 gives a
    // factor of 0.5. The default of -1 draws without attributes.
    if (m_nAlpha >= 0) {
        Gdiplus::ColorMatrix matrix = {{{1, 0, 0, 0, 0},
                                        {0, 1, 0, 0, 0},
                                        {0, 0, 1, 0, 0},
                                        {0, 0, 0, static_cast<float>(m_nAlpha) / 100.0f, 0},
                                        {0, 0, 0, 0, 1}}};
        Gdiplus::ImageAttributes attributes;
        attributes.SetColorMatrix(&matrix);
        skin->DrawImageF(graphics, dst, src, &attributes);
    } else {
        skin->DrawImageF(graphics, dst, src, nullptr);
    }
}
