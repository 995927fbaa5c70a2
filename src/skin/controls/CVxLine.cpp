/*
 * Draws one line through the middle of the element. The pen takes its width and dash style from
 * the size and style attributes. Its colour is the element's own text colour, else the style's,
 * else black.
 */
#include "skin/controls/CVxLine.h"

#include "base/StringConv.h"
#include "skin/render/VxGdiScope.h"
#include "skin/style/VxStyle.h"

HRESULT CVxLine::SetAttribute(std::string_view name, std::string_view value, bool bLoading) {
    if (name == "size") {
        m_nSize = torva::LeadingInt(value);
    } else if (name == "style") {
        // An unknown style name returns E_FAIL and leaves the pen style as it was.
        if (value == "solid") {
            m_nPenStyle = PS_SOLID;
        } else if (value == "dash") {
            m_nPenStyle = PS_DASH;
        } else if (value == "dashdot") {
            m_nPenStyle = PS_DASHDOT;
        } else if (value == "dashdotdot") {
            m_nPenStyle = PS_DASHDOTDOT;
        } else {
            return E_FAIL;
        }
    } else {
        return CVxWindow::SetAttribute(name, value, bLoading);
    }
    return S_OK;
}

void CVxLine::PaintContent(HDC hdc) {
    const COLORREF own = GetOwnTextColor();
    const COLORREF color = own != kVxNoColor ? own : Style().GetCrText();
    VxGdi::unique_hpen pen(
        ::CreatePen(m_nPenStyle, m_nSize, color != kVxNoColor ? color : RGB(0, 0, 0)));
    VxGdi::SelectScope select(hdc, pen.get());
    // A square element counts as horizontal. A 100-by-20 element draws from left to right at y =
    // top + 10.
    const bool bHorizontal = (m_rc.right - m_rc.left) >= (m_rc.bottom - m_rc.top);
    if (bHorizontal) {
        const int y = (m_rc.top + m_rc.bottom) / 2;
        ::MoveToEx(hdc, m_rc.left, y, nullptr);
        ::LineTo(hdc, m_rc.right, y);
    } else {
        const int x = (m_rc.left + m_rc.right) / 2;
        ::MoveToEx(hdc, x, m_rc.top, nullptr);
        ::LineTo(hdc, x, m_rc.bottom);
    }
}
