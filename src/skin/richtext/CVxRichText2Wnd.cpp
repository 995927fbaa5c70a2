/*
 * Implements the richtext2 element. Its text, break and offset child elements become rich objects,
 * and other children are skipped. With no such children, the window's own text is wrapped in a
 * single text object, which is rebuilt only when that text changes. Each paint lays out every
 * object into a fresh flow clipped to the text rectangle, finishes the flow with the style's text
 * mode, then paints each object, through GDI+ when the style asks for it and through GDI
 * otherwise. Hover comes from hit testing the objects, and a click sends the clicked object's
 * notifymsg to the host window.
 */
#include "skin/richtext/CVxRichText2Wnd.h"

#include <windowsx.h>

#include <tinyxml.h>

#include "skin/render/VxGdiScope.h"
#include "skin/richtext/CRichTextGdiGraphics.h"
#include "skin/richtext/CRichTextGdiPlusGraphics.h"
#include "skin/richtext/CVxRichBreakObj.h"
#include "skin/richtext/CVxRichOffsetObj.h"
#include "skin/richtext/CVxRichtextObj.h"
#include "skin/richtext/VxRichFlow.h"
#include "skin/style/VxStyle.h"

CVxRichText2Wnd::CVxRichText2Wnd() = default;
CVxRichText2Wnd::~CVxRichText2Wnd() = default;

std::unique_ptr<CVxRichObj> CVxRichText2Wnd::CreateObject(std::string_view name) {
    if (name == "text")
        return std::make_unique<CVxRichtextObj>();
    if (name == "break")
        return std::make_unique<CVxRichBreakObj>();
    if (name == "offset")
        return std::make_unique<CVxRichOffsetObj>();
    return nullptr;
}

bool CVxRichText2Wnd::Load(const TiXmlElement* element) {
    if (!CVxWindow::Load(element))
        return false;
    LoadRichContent(*element);
    return true;
}

void CVxRichText2Wnd::LoadRichContent(const TiXmlElement& content) {
    m_objects.clear();
    // These indices refer to the old objects, so they are cleared with them.
    m_nHovered = m_nPressed = -1;
    for (const TiXmlElement* child = content.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        std::unique_ptr<CVxRichObj> object = CreateObject(child->Value() ? child->Value() : "");
        if (!object)
            continue;
        object->Load(child);
        m_objects.push_back(std::move(object));
    }
}

HRESULT CVxRichText2Wnd::SetAttribute(std::string_view name, std::string_view value,
                                      bool bLoading) {
    if (name == "checkdcvieworg") {
        m_nCheckDcViewOrg = VxParseInt(value);
    } else if (name == "broadcaststate") {
        m_nBroadcastState = VxParseInt(value);
    } else {
        return CVxWindow::SetAttribute(name, value, bLoading);
    }
    return S_OK;
}

std::vector<CVxRichObj*> CVxRichText2Wnd::Objects() {
    std::vector<CVxRichObj*> objects;
    if (!m_objects.empty()) {
        for (auto& object : m_objects) objects.push_back(object.get());
        return objects;
    }
    if (m_strText.empty())
        return objects;
    // The wrapper is kept across paints so that what it drew at the last layout stays available
    // for hit testing; it is replaced only when the text differs.
    if (!m_ownText || m_strOwnText != m_strText) {
        m_ownText = std::make_unique<CVxRichtextObj>(m_strText);
        m_strOwnText = m_strText;
    }
    objects.push_back(m_ownText.get());
    return objects;
}

std::unique_ptr<IRichTextGraphics> CVxRichText2Wnd::MakeGraphics(HDC hdc) const {
    const VxStyle& style = Style();
    if (style.GetGdiPlus() != 0) {
        const int alpha = style.GetAlphaTxt();
        // A negative style alpha draws at 254, the same as 255 after the constructor's clamp.
        return std::make_unique<CRichTextGdiPlusGraphics>(
            hdc, static_cast<BYTE>(alpha < 0 ? 254 : alpha));
    }
    return std::make_unique<CRichTextGdiGraphics>(hdc);
}

void CVxRichText2Wnd::PaintContent(HDC hdc) {
    std::vector<CVxRichObj*> objects = Objects();
    if (objects.empty())
        return;
    const VxStyle& style = Style();
    RECT rcText = GetRect();
    ::InflateRect(&rcText, -style.GetXMargin(), -style.GetYMargin());
    VxGdi::SavedDc saved(hdc);
    // The region is combined with the context's existing clip, and the saved state removes it
    // after painting.
    VxGdi::unique_hrgn clip(::CreateRectRgnIndirect(&rcText));
    if (m_nCheckDcViewOrg != 0) {
        // Clip regions are in device units: follow a moved viewport origin.
        POINT origin{};
        ::GetViewportOrgEx(hdc, &origin);
        ::OffsetRgn(clip.get(), origin.x, origin.y);
    }
    ::ExtSelectClipRgn(hdc, clip.get(), RGN_AND);
    std::unique_ptr<IRichTextGraphics> graphics = MakeGraphics(hdc);
    VxRichFlow flow(rcText, style.GetSpacing());
    const WORD font = GetOwnFont() != 0 ? GetOwnFont() : style.GetFont();
    const COLORREF colour = GetOwnTextColor() != kVxNoColor ? GetOwnTextColor() : style.GetCrText();
    // The context carries the element's font and colour: the element's own values first, then the
    // style's.
    VxRich2Context context{*graphics, flow, ScalesFonts(), font, colour};
    for (CVxRichObj* object : objects) object->Layout(context);
    // Finish gets the text mode once every object is laid out and before any object is painted.
    flow.Finish(style.GetTextMode());
    for (size_t i = 0; i < objects.size(); ++i) {
        // With broadcaststate set, hovering any object paints every object as hovered; otherwise
        // only the hovered index is.
        const bool hovered =
            m_nHovered >= 0 && (m_nBroadcastState != 0 || static_cast<int>(i) == m_nHovered);
        objects[i]->Paint(context, hovered);
    }
}

int CVxRichText2Wnd::ObjectAt(POINT pt) const {
    // The wrapped window text counts as index 0.
    if (m_objects.empty())
        return (m_ownText && m_ownText->HitTest(pt)) ? 0 : -1;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i]->HitTest(pt))
            return static_cast<int>(i);
    }
    return -1;
}

void CVxRichText2Wnd::SetHovered(int index) {
    if (index == m_nHovered)
        return;
    m_nHovered = index;
    // The whole element is repainted, because with broadcaststate a hover change can alter every
    // object.
    Invalidate();
}

bool CVxRichText2Wnd::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
        case WM_MOUSEMOVE:
            SetHovered(ObjectAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
            break;
        case WM_LBUTTONDOWN:
            m_nPressed = m_nHovered;
            break;
        case WM_LBUTTONUP: {
            const int pressed = m_nPressed;
            m_nPressed = -1;
            // Only objects in the list send; the wrapped window text at index 0 sends nothing.
            if (pressed >= 0 && pressed == m_nHovered &&
                static_cast<size_t>(pressed) < m_objects.size()) {
                const UINT notify = m_objects[static_cast<size_t>(pressed)]->GetNotifyMsg();
                HWND host = GetContainerWindow();
                // The object's own message: wParam the element id, lParam the object's index.
                if (notify != 0 && host != nullptr)
                    ::SendMessageW(host, notify, GetId(), pressed);
            }
            break;
        }
        case WM_MOUSELEAVE:
            SetHovered(-1);
            break;
        default:
            break;
    }
    return CVxWindow::ProcessMessage(message, wParam, lParam, pResult);
}

void CVxRichText2Wnd::OnSetCursor() {
    // The hovered object's cursor is used when it gives one; otherwise the base window chooses.
    if (m_nHovered >= 0 && static_cast<size_t>(m_nHovered) < m_objects.size()) {
        if (LPCWSTR cursor = m_objects[static_cast<size_t>(m_nHovered)]->Cursor()) {
            ::SetCursor(::LoadCursorW(nullptr, cursor));
            return;
        }
    }
    CVxWindow::OnSetCursor();
}
