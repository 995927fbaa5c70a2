/*
 * Lays out the visible children as a vertical stack that starts at the list's top minus the scroll
 * offset, and keeps that offset between 0 and the content's overflow. Each row's height comes from
 * a "listitem"'s own height, else from measuring the child. Once the attributes are loaded, a
 * scroll bar element is created from `scrollclass` and placed along the right edge; it is drawn
 * and hit-tested only while the content is taller than the view. Wheel and drag messages change
 * the offset through ScrollTo, which lays the rows out again and repaints.
 */
#include "skin/controls/CVxListWnd.h"

#include <algorithm>

#include "base/StringConv.h"
#include "skin/controls/CVxListItem.h"
#include "skin/controls/CVxWindowScollBar.h"
#include "skin/controls/VxMouseParams.h"
#include "skin/element/VxElementFactory.h"
#include "skin/core/VxState.h"
#include "skin/render/VxDcScope.h"

CVxListWnd::CVxListWnd() = default;
CVxListWnd::~CVxListWnd() = default;

HRESULT CVxListWnd::SetAttribute(std::string_view name, std::string_view value, bool bLoading) {
    if (name == "scrollclass") {
        m_strScrollClass.assign(value);
    } else if (name == "externline") {
        m_bExternLine = torva::LeadingInt(value) != 0;
    } else if (name == "showscrollbar") {
        m_bShowScrollBar = torva::LeadingInt(value) != 0;
    } else if (name == "scrollbymousewhell") {
        m_bWheel = torva::LeadingInt(value) != 0;
    } else if (name == "scrollbymousedragmove") {
        m_bDragMove = torva::LeadingInt(value) != 0;
    } else if (name == "wheelmove") {
        m_nWheelMove = torva::LeadingInt(value);
    } else if (name == "layout") {
        m_nLayout = torva::LeadingInt(value);
    } else {
        return CVxDialog::SetAttribute(name, value, bLoading);
    }
    return S_OK;
}

void CVxListWnd::OnAttributesLoaded() {
    CVxDialog::OnAttributesLoaded();
    // Created only after every attribute is read, so `scrollclass` may appear anywhere in the
    // markup; a class the factory cannot make leaves the list with no bar, which ShowsScrollBar
    // and RelayoutChildren allow for.
    m_pScrollBar = VxElementFactory::Create(m_strScrollClass, GetControlCreator());
    if (!m_pScrollBar)
        return;
    m_pScrollBar->SetParentHandle(GetHandle());
    m_pScrollBar->SetDpiAware(IsDpiAware());
    m_pScrollBar->SetContainerWindow(GetContainerWindow());
}

void CVxListWnd::SetContainerWindow(HWND hwnd) {
    CVxDialog::SetContainerWindow(hwnd);
    if (m_pScrollBar)
        m_pScrollBar->SetContainerWindow(hwnd);
}

bool CVxListWnd::ShowsScrollBar() const {
    // Content of 300 in a view of 100 shows the bar; content of 100 or less never does.
    if (!m_pScrollBar || !m_bShowScrollBar || m_nContentHeight <= ViewHeight())
        return false;
    auto* bar = dynamic_cast<const CVxWindowScollBar*>(m_pScrollBar.get());
    // A bar of any other class has no permanent-hide flag, so it is shown.
    return !bar || !bar->PermanentlyHidden();
}

void CVxListWnd::PositionChild(CVxWindow*) {
    // Rows depend on the rows above them: place them all again.
    RelayoutAndRedrawMoved();
}

// Any attribute change of a child may change its height, and with it every row below.
void CVxListWnd::OnChildChanged(CVxWindow*, std::string_view) {
    RelayoutAndRedrawMoved();
}

// Two passes: the first sums the heights so the offset can be clamped before any row is placed.
// Content 300, view 100 and scroll 250 clamp to 200, so the first row goes to top - 200.
void CVxListWnd::RelayoutChildren() {
    const int width = m_rc.right - m_rc.left;
    int content = 0;
    for (auto& child : m_children) {
        if (child->GetState() & VxState::kInvisible)
            continue;
        auto* item = dynamic_cast<CVxListItem*>(child.get());
        // Invisible rows take no space. A "listitem" is never measured, so one with no `height`
        // gets a zero-height row.
        const int height = item ? item->ItemHeight() : child->MeasureContent(width, 0).cy;
        content += height;
    }
    m_nContentHeight = content;
    m_nScroll = std::clamp(m_nScroll, 0, std::max(0, m_nContentHeight - ViewHeight()));
    int y = m_rc.top - m_nScroll;
    for (auto& child : m_children) {
        if (child->GetState() & VxState::kInvisible)
            continue;
        auto* item = dynamic_cast<CVxListItem*>(child.get());
        const int height = item ? item->ItemHeight() : child->MeasureContent(width, 0).cy;
        // A row width of 0 or less means the list's full width.
        const int rowWidth = item && item->ItemWidth() > 0 ? item->ItemWidth() : width;
        child->SetRect(RECT{m_rc.left, y, m_rc.left + rowWidth, y + height});
        // Nested containers place their own children only once their rectangle is set.
        if (auto* container = dynamic_cast<CVxDialog*>(child.get()))
            container->RelayoutChildren();
        y += height;
    }
    if (m_pScrollBar) {
        auto* bar = dynamic_cast<CVxWindowScollBar*>(m_pScrollBar.get());
        // 6 is used when the bar is not the list scroll bar class. The bar covers the rows' right
        // edge; the rows keep their full width.
        const int barWidth = ScaleUp(bar ? bar->BarWidth() : 6);
        m_pScrollBar->SetRect(RECT{m_rc.right - barWidth, m_rc.top, m_rc.right, m_rc.bottom});
    }
}

void CVxListWnd::ScrollTo(int scroll) {
    // An unchanged offset returns early, without a relayout or repaint.
    const int clamped = std::clamp(scroll, 0, std::max(0, m_nContentHeight - ViewHeight()));
    if (clamped == m_nScroll)
        return;
    m_nScroll = clamped;
    RelayoutChildren();
    Invalidate();
}

VxHandle CVxListWnd::HitTest(int x, int y) {
    const POINT pt{x, y};
    if (!::PtInRect(&m_rc, pt))
        return 0;
    // The bar gets the first try only while it is shown, so a hidden bar never catches clicks.
    if (ShowsScrollBar()) {
        if (const VxHandle hit = m_pScrollBar->HitTest(x, y))
            return hit;
    }
    return CVxDialog::HitTest(x, y);
}

void CVxListWnd::PaintChildren(HDC hdc, HRGN hrgnUpdate) {
    {
        // Rows scrolled partly out of view are cut at the list's rectangle; the scope ends before
        // the bar is drawn.
        VxDcScope clip(hdc);
        clip.ClipTo(m_rc);
        CVxDialog::PaintChildren(hdc, hrgnUpdate);
    }
    if (ShowsScrollBar())
        m_pScrollBar->Draw(hdc, hrgnUpdate);
}

bool CVxListWnd::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
        case WM_MOUSEWHEEL:
            if (!m_bWheel)
                return false;
            // One wheel notch (120) with `wheelmove` 40 scrolls 40 scaled pixels up; integer
            // division turns a partial delta under 120 into no scroll. The message is consumed and
            // does not reach the base class.
            ScrollTo(m_nScroll - VxWheelDelta(wParam) / WHEEL_DELTA * ScaleUp(m_nWheelMove));
            if (pResult)
                *pResult = 0;
            return true;
        case WM_LBUTTONDOWN:
            if (m_bDragMove) {
                // Remembers where the drag started and the offset at that moment.
                m_nDragY = VxMouseY(lParam);
                m_nDragScroll = m_nScroll;
            }
            break;
        case WM_MOUSEMOVE:
            // m_nDragY of -1 means no drag is in progress; dragging down lowers the offset, so the
            // content follows the mouse.
            if (m_bDragMove && m_nDragY >= 0 && (wParam & MK_LBUTTON)) {
                ScrollTo(m_nDragScroll - (VxMouseY(lParam) - m_nDragY));
            }
            break;
        case WM_LBUTTONUP:
            m_nDragY = -1;
            break;
        default:
            break;
    }
    // Button and move messages still reach the base class after any scrolling.
    return CVxDialog::ProcessMessage(message, wParam, lParam, pResult);
}
