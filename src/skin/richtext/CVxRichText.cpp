/*
 * Implements the richtext element: it keeps a copy of its markup, lays it out with
 * VxRichTextLayout on every paint, and draws the resulting text runs and links with GDI. The link
 * rectangles of the first paint after a reset are kept in m_links and used for hover and click hit
 * tests. ResetLayout runs on load, on new markup, on placement and on window moves, and clears
 * them. Mouse messages update the hover and press indices, ask the host to redraw the links that
 * changed, and send a WM_NOTIFY command when a press and its release land on the same link.
 */
#include "skin/richtext/CVxRichText.h"

#include <windowsx.h>

#include <algorithm>

#include <tinyxml.h>

#include "skin/core/VxNotify.h"
#include "skin/render/VxGdiScope.h"
#include "skin/resources/VxFontPool.h"
#include "skin/richtext/VxGdiRichMeasure.h"
#include "skin/style/VxStyle.h"
#include "skin/style/VxStyleTable.h"

namespace {
COLORREF Either(COLORREF first, COLORREF second) {
    return first != kVxNoColor ? first : second;
}
}  // namespace

CVxRichText::CVxRichText() = default;
CVxRichText::~CVxRichText() = default;

bool CVxRichText::Load(const TiXmlElement* element) {
    if (!CVxWindow::Load(element))
        return false;
    // The clone is owned here, so the markup no longer depends on the lifetime of the document
    // passed in.
    m_markup.reset(static_cast<TiXmlElement*>(element->Clone()));
    ResetLayout();
    return true;
}

void CVxRichText::SetMarkup(const TiXmlElement& markup) {
    m_markup.reset(static_cast<TiXmlElement*>(markup.Clone()));
    ResetLayout();
}

HRESULT CVxRichText::SetAttribute(std::string_view name, std::string_view value, bool bLoading) {
    if (name == "defaultfont") {
        m_wDefaultFont = VxParseFontCode(value);
    } else if (name == "linkclass") {
        m_strLinkClass.assign(value);
    } else if (name == "forcecursor") {
        m_nForceCursor = VxParseInt(value);
    } else if (name == "adjustpos") {
        m_nAdjustPos = VxParseInt(value);
    } else if (name == "autoadjustyahei") {
        m_nAutoAdjustYaHei = VxParseInt(value);
    } else {
        return CVxWindow::SetAttribute(name, value, bLoading);
    }
    return S_OK;
}

RECT CVxRichText::TextRect() const {
    const VxStyle& style = Style();
    RECT rc = GetRect();
    ::InflateRect(&rc, -style.GetXMargin(), -style.GetYMargin());
    return rc;
}

VxRichLayoutParams CVxRichText::MakeParams(const RECT& rcText) const {
    const VxStyle& style = Style();
    VxRichLayoutParams params;
    params.rcText = rcText;
    params.nStartX = rcText.left;
    params.nSpacing = style.GetSpacing();
    params.nLineSpacing = style.GetLineSpacing();
    // Font priority is the defaultfont attribute, then the element's own font, then the style's
    // font; a code of 0 counts as unset at each step.
    params.wDefaultFont =
        m_wDefaultFont != 0 ? m_wDefaultFont : (GetOwnFont() != 0 ? GetOwnFont() : style.GetFont());
    params.wLinkFont =
        VxStyleTable::Instance().GetStyle(std::string_view(m_strLinkClass)).GetFont();
    params.bImages = ShowsImages();
    return params;
}

void CVxRichText::AdjustForYaHei() {
    // Set first, so that even an early return marks the adjustment as done; the shift then runs at
    // most once per reset.
    m_bAdjusted = true;
    VxFontPool& pool = VxFontPool::Instance();
    if (m_nAutoAdjustYaHei == 0 || !VxFontPool::IsYaHeiFace(pool.GetDefaultFace()))
        return;
    LOGFONTW own{};
    HFONT font = pool.GetFont(m_wDefaultFont, ScalesFonts());
    if (font == nullptr || ::GetObjectW(font, sizeof(own), &own) == 0)
        return;
    const LONG base = pool.GetBaseLogFont().lfHeight;
    // Heights are negative character heights: a larger font gives a positive d.
    const int d = static_cast<int>(base - own.lfHeight);
    // Example: a base of -12 and an own height of -14 give d = 2 and e = -9. The rectangle moves
    // up 9 pixels, and a bottom-aligned one is made at least 12 + 6 + 4 = 22 pixels high.
    const int e = -3 * d - 3;
    const UINT mode = Style().GetTextMode();
    RECT rc = GetRect();
    if (mode & DT_BOTTOM) {
        ::OffsetRect(&rc, 0, e);
        const int minHeight = static_cast<int>(std::abs(base)) + 3 * d + 4;
        if (rc.bottom - rc.top < minHeight)
            rc.bottom = rc.top + minHeight;
    } else if (!(mode & DT_VCENTER)) {
        ::OffsetRect(&rc, 0, e);
    } else {
        // Vertically centred text is left where it is.
        return;
    }
    // The moved rectangle stays; m_bAdjusted keeps later paints from moving it again until
    // ResetLayout.
    SetRect(rc);
}

void CVxRichText::PaintContent(HDC hdc) {
    if (!m_markup)
        return;
    // Runs only when adjustpos is set; the shift itself also needs autoadjustyahei and a default
    // face that IsYaHeiFace accepts.
    if (m_nAdjustPos != 0 && !m_bAdjusted)
        AdjustForYaHei();
    const RECT rcText = TextRect();
    // The saved state takes away the clip and background mode when painting ends.
    VxGdi::SavedDc saved(hdc);
    ::IntersectClipRect(hdc, rcText.left, rcText.top, rcText.right, rcText.bottom);
    ::SetBkMode(hdc, TRANSPARENT);
    VxGdiRichMeasure measure(hdc, ScalesFonts());
    VxRichLayoutParams params = MakeParams(rcText);
    if (Style().GetTextMode() & DT_CENTER) {
        // A measuring pass first, so that a single line can be centred.
        const VxRichLayoutResult probe = VxRichTextLayout(params, measure).Run(*m_markup);
        // Half the free space on the right moves the start. With rcText.right 300 and probe.nRight
        // 200, the text starts 50 pixels further right; a layout wider than the box gets no shift.
        params.nStartX += std::max(0, static_cast<int>(rcText.right - probe.nRight) / 2);
    }
    const VxRichLayoutResult result = VxRichTextLayout(params, measure).Run(*m_markup);
    // Colour priority is the element's own text colour, then the style's, then the colour the
    // context already holds.
    const COLORREF base =
        Either(GetOwnTextColor(), Either(Style().GetCrText(), ::GetTextColor(hdc)));
    for (const VxRichRun& run : result.runs) {
        VxGdi::SelectScope font(hdc, measure.Font(run.wFont));
        ::SetTextColor(hdc, Either(run.crText, base));
        ::TextOutW(hdc, run.rc.left, run.rc.top, run.strText.c_str(),
                   static_cast<int>(run.strText.size()));
    }
    PaintImages(hdc, result.images);
    // Links are copied only from the first paint after a reset, so hover and press indices stay
    // valid across paints.
    if (!m_bLinksLaidOut) {
        m_links = result.links;
        m_bLinksLaidOut = true;
    }
    const VxStyle& linkStyle = VxStyleTable::Instance().GetStyle(std::string_view(m_strLinkClass));
    for (size_t i = 0; i < m_links.size(); ++i) {
        const VxRichLink& link = m_links[i];
        const COLORREF normal = Either(link.crColor, Either(linkStyle.GetCrText(), base));
        // Hover colour priority is the link's own colour, then the link style's hover colour, then
        // the normal colour.
        const COLORREF colour = static_cast<int>(i) == m_nHovered
                                    ? Either(link.crHover, Either(linkStyle.GetCrHover(), normal))
                                    : normal;
        VxGdi::SelectScope font(hdc, measure.Font(link.wFont));
        ::SetTextColor(hdc, colour);
        ::TextOutW(hdc, link.rc.left, link.rc.top, link.strText.c_str(),
                   static_cast<int>(link.strText.size()));
    }
}

SIZE CVxRichText::MeasureRaw(const RECT& box, SIZE) {
    if (!m_markup)
        return SIZE{0, 0};
    // Measures against a screen device context, so no paint is needed.
    VxGdi::WindowDc screen(nullptr);
    if (screen.get() == nullptr)
        return SIZE{0, 0};
    RECT rcText = box;
    // Without a width of its own the markup is measured on one long line.
    if (rcText.right <= rcText.left)
        rcText.right = rcText.left + 0x3FFF;
    VxGdiRichMeasure measure(screen.get(), ScalesFonts());
    const VxRichLayoutResult result = VxRichTextLayout(MakeParams(rcText), measure).Run(*m_markup);
    LONG bottom = rcText.top;
    for (const VxRichRun& run : result.runs) bottom = std::max(bottom, run.rc.bottom);
    for (const VxRichLink& link : result.links) bottom = std::max(bottom, link.rc.bottom);
    for (const VxRichImage& image : result.images) bottom = std::max(bottom, image.rc.bottom);
    // The height runs from the box top to the lowest bottom among runs, links and images; an empty
    // layout gives height 0.
    return SIZE{result.nRight - rcText.left, bottom - rcText.top};
}

void CVxRichText::PaintImages(HDC, const std::vector<VxRichImage>&) {}

void CVxRichText::OnPlaced() {
    ResetLayout();
    CVxWindow::OnPlaced();
}

void CVxRichText::ResetLayout() {
    m_bAdjusted = false;
    m_links.clear();
    m_bLinksLaidOut = false;
    // Hover and press are indices into m_links, so they are cleared with it.
    m_nHovered = -1;
    m_nPressed = -1;
}

int CVxRichText::LinkAt(POINT pt) const {
    for (size_t i = 0; i < m_links.size(); ++i) {
        // If link rectangles overlap, the first link in document order wins.
        if (::PtInRect(&m_links[i].rc, pt))
            return static_cast<int>(i);
    }
    return -1;
}

void CVxRichText::SetHovered(int index) {
    if (index == m_nHovered)
        return;
    const int old = m_nHovered;
    m_nHovered = index;
    // Both the old and the new link are redrawn; RedrawLink ignores -1 and any index out of range.
    RedrawLink(old);
    RedrawLink(index);
}

void CVxRichText::RedrawLink(int index) const {
    HWND host = GetContainerWindow();
    if (index < 0 || static_cast<size_t>(index) >= m_links.size() || host == nullptr)
        return;
    VxNotifyRedraw record{};
    record.hdr.hwndFrom = host;
    record.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(host));
    record.hdr.code = VxNotifyCode::kRedrawRect;
    record.rc = m_links[static_cast<size_t>(index)].rc;
    ::SendMessageW(host, WM_NOTIFY, GetId(), reinterpret_cast<LPARAM>(&record));
}

void CVxRichText::NotifyClick(const VxRichLink& link) const {
    HWND host = GetContainerWindow();
    if (host == nullptr)
        return;
    VxNotify record{};
    record.hdr.hwndFrom = host;
    record.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(host));
    record.hdr.code = VxNotifyCode::kCommand;
    // The link's id is sent as the element id of the command notification.
    record.elementId = static_cast<UINT>(link.nId);
    record.elementName = GetElementName();
    ::SendMessageW(host, WM_NOTIFY, record.hdr.idFrom, reinterpret_cast<LPARAM>(&record));
}

bool CVxRichText::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
        case WM_WINDOWPOSCHANGED:
            // Moving or resizing makes the recorded link rectangles stale.
            ResetLayout();
            break;
        case WM_MOUSEMOVE:
            SetHovered(LinkAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
            break;
        case WM_LBUTTONDOWN:
            // A press outside any link stores -1, so the release that follows is no click.
            m_nPressed = m_nHovered;
            break;
        case WM_LBUTTONUP: {
            const int pressed = m_nPressed;
            m_nPressed = -1;
            // Only a release over the link that was pressed is a click.
            if (pressed >= 0 && pressed == m_nHovered)
                NotifyClick(m_links[static_cast<size_t>(pressed)]);
            break;
        }
        case WM_MOUSELEAVE: {
            const int old = m_nHovered;
            m_nHovered = -1;
            RedrawLink(old);
            break;
        }
        default:
            break;
    }
    // Every message is also passed on to the base window.
    return CVxWindow::ProcessMessage(message, wParam, lParam, pResult);
}

void CVxRichText::OnSetCursor() {
    // With forcecursor set, the hand shows anywhere over the element, not only over links.
    const bool hand = m_nForceCursor != 0 || m_nHovered >= 0;
    ::SetCursor(::LoadCursorW(nullptr, hand ? IDC_HAND : IDC_ARROW));
}
