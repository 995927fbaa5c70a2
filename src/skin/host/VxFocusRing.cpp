/*
 * Keyboard focus for a skinned host window. The layout's header, body and footer sections are
 * walked into an ordered list of tab stops, which are elements held by handle and real child
 * windows held by HWND. Tab moves along that list, and Space, Enter, Escape and the arrow keys
 * become synthetic clicks. The focused element is kept only as the handle m_nFocused and resolved
 * on each use, so a stop whose element has gone is simply not found. The host passes its focus,
 * activation, mouse and UI-state messages to the On... methods, which keep m_hSavedChild,
 * m_bChosen and m_bCueHidden in step. The cue is drawn with GDI+ and invalidated by sending a
 * kRedrawRect WM_NOTIFY to the host.
 */
#include "skin/host/VxFocusRing.h"

#include <objidl.h>

#include <algorithm>
// GDI+ headers use min and max unqualified.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include "skin/element/CVxDialog.h"
#include "skin/element/CVxWindow.h"
#include "skin/element/VxHandleRegistry.h"
#include "skin/core/VxNotify.h"
#include "skin/core/VxState.h"
#include "skin/host/IVxMouseSite.h"
#include "skin/host/VxAccessible.h"
#include "skin/host/VxLayout.h"
#include "skin/core/VxAttrValue.h"
#include "skin/style/VxStyle.h"
#include "skin/style/VxStyleTable.h"

namespace {

// Arrows move within a run of radio buttons: the kind's own role says which
// they are (an `accrole` changes only what screen readers hear).
bool IsRadioKind(const CVxWindow* element) {
    return element->AccRole() == VxAccRole::RadioButton;
}

// Radio buttons of one group: the same parent and the same `group` name is
// not readable here, so a group is the run of radio siblings around it.
std::vector<CVxWindow*> RadioRun(const CVxWindow* radio) {
    // Every radio child of the parent joins the run, in child order, even with other kinds between
    // them. An element without a container parent gets an empty run, so MoveInGroup reports the
    // key as unhandled and GroupEntry falls back to the radio itself.
    std::vector<CVxWindow*> run;
    const CVxWindow* parent = radio->ParentElement();
    if (!parent || !parent->IsContainer())
        return run;
    const auto* container = static_cast<const CVxDialog*>(parent);
    for (size_t i = 0; i < container->ChildCount(); ++i) {
        CVxWindow* child = container->ChildAt(i);
        if (IsRadioKind(child))
            run.push_back(child);
    }
    return run;
}

bool KeyDown(int vk) {
    // The high bit is the key's state as of the message being handled, not the live hardware
    // state.
    return (::GetKeyState(vk) & 0x8000) != 0;
}

LPARAM CentreOf(const CVxWindow* element) {
    const RECT& rc = element->GetRect();
    // The midpoint is in the same coordinates as GetRect: for a rect of (10,20,50,40) it is
    // (30,30).
    return MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

// Cue styles: 0 none, 1 dotted (the default), 2 solid.
constexpr int kCueNone = 0;
// Any other value, 1 included, gets a one-pixel dotted line in DrawCue.
constexpr int kCueSolid = 2;

}  // namespace

// ---------------------------------------------------------------- tab stops

bool VxFocusRing::WantsFocus(const CVxWindow* element) {
    // A negative tab-stop setting means unset and falls back to the kind's default; 0 excludes the
    // element and any positive value includes it.
    if (element->GetTabStop() >= 0)
        return element->GetTabStop() != 0;
    return element->IsTabStopKind();
}

bool VxFocusRing::IsShown(const CVxWindow* element) const {
    if (!element || !element->IsVisible())
        return false;
    // Partial overlap with the client area is enough; an element with an empty rect never
    // intersects, so it is never shown.
    RECT client{};
    if (!::GetClientRect(m_site.SiteWindow(), &client))
        return false;
    RECT overlap{};
    return ::IntersectRect(&overlap, &client, &element->GetRect()) != FALSE;
}

bool VxFocusRing::IsTabStop(const CVxWindow* element) const {
    return element && WantsFocus(element) && !element->IsDisabled() && IsShown(element);
}

// Depth-first in child order. An invisible child hides its whole subtree, and a place-holder for a
// real window contributes that HWND only if FocusValid accepts it.
void VxFocusRing::CollectStops(const CVxDialog* container, std::vector<Stop>& stops) const {
    if (!container)
        return;
    for (size_t i = 0; i < container->ChildCount(); ++i) {
        const CVxWindow* child = container->ChildAt(i);
        if (!child->IsVisible())
            continue;
        if (child->HostsRealWindow()) {
            HWND window = child->RealWindow();
            if (window && FocusValid(Stop{0, window}))
                stops.push_back(Stop{0, window});
            continue;
        }
        if (IsTabStop(child)) {
            // A radio group is one stop, as in a dialog: its checked button,
            // else its first; arrows move within it.
            if (IsRadioKind(child) && GroupEntry(child) != child)
                continue;
            stops.push_back(Stop{child->GetHandle(), nullptr});
            continue;  // a clickable container is one stop
        }
        // Only containers that are not stops themselves are descended, and never those that draw
        // just their children.
        if (child->IsContainer() && !static_cast<const CVxDialog*>(child)->OnlyDrawChild())
            CollectStops(static_cast<const CVxDialog*>(child), stops);
    }
}

std::vector<VxFocusRing::Stop> VxFocusRing::Stops() const {
    std::vector<Stop> stops;
    // The order of the sections is the order of the Tab sequence: header, then body, then footer.
    for (const CVxDialog* section : {m_layout.Header(), m_layout.Body(), m_layout.Footer()})
        CollectStops(section, stops);
    // Real child windows that no place-holder names follow in the system's order.
    const HWND host = m_site.SiteWindow();
    // A window already added through its place-holder is skipped, so no HWND appears twice.
    for (HWND child = ::GetWindow(host, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const bool bListed = std::any_of(stops.begin(), stops.end(),
                                         [&](const Stop& stop) { return stop.window == child; });
        if (!bListed && FocusValid(Stop{0, child}))
            stops.push_back(Stop{0, child});
    }
    return stops;
}

// An element stop is checked again by handle. A window stop must be a direct, visible, enabled
// WS_TABSTOP child of the host that overlaps the client area.
bool VxFocusRing::FocusValid(const Stop& stop) const {
    if (stop.element)
        return IsTabStop(ResolveHandle(stop.element));
    const HWND host = m_site.SiteWindow();
    if (!stop.window || !::IsWindow(stop.window) || ::GetParent(stop.window) != host ||
        !::IsWindowVisible(stop.window) || !::IsWindowEnabled(stop.window) ||
        !(::GetWindowLongPtrW(stop.window, GWL_STYLE) & WS_TABSTOP))
        return false;
    RECT rc{};
    RECT client{};
    ::GetWindowRect(stop.window, &rc);
    ::MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&rc), 2);
    ::GetClientRect(host, &client);
    RECT overlap{};
    return ::IntersectRect(&overlap, &client, &rc) != FALSE;
}

// Prefers the checked member that is a tab stop, then the first member that is a tab stop. With
// neither, it returns the radio itself, even if that radio is not a stop.
const CVxWindow* VxFocusRing::GroupEntry(const CVxWindow* radio) const {
    const CVxWindow* first = nullptr;
    for (CVxWindow* member : RadioRun(radio)) {
        if (!IsTabStop(member))
            continue;
        if (member->GetState() & VxState::kChecked)
            return member;
        if (!first)
            first = member;
    }
    return first ? first : radio;
}

int VxFocusRing::CurrentIndex(const std::vector<Stop>& stops) const {
    const HWND host = m_site.SiteWindow();
    HWND focus = ::GetFocus();
    // When a real child, or any window below it, holds focus, the index is found by climbing to
    // the host's direct child. It is -1 if that child is not in the list.
    if (focus && focus != host && ::IsChild(host, focus)) {
        while (::GetParent(focus) != host) focus = ::GetParent(focus);
        for (size_t i = 0; i < stops.size(); ++i) {
            if (stops[i].window == focus)
                return static_cast<int>(i);
        }
        return -1;
    }
    // A radio button focused without being its group's stop stands for the group.
    VxHandle focused = m_nFocused;
    if (CVxWindow* element = ResolveHandle(focused); element && IsRadioKind(element))
        focused = GroupEntry(element)->GetHandle();
    for (size_t i = 0; i < stops.size(); ++i) {
        if (stops[i].element && stops[i].element == focused)
            return static_cast<int>(i);
    }
    return -1;
}

// ---------------------------------------------------------------- focus

CVxWindow* VxFocusRing::Focused() const {
    // Null whenever keyboard focus is not on the host itself, including when a real child window
    // holds it.
    if (::GetFocus() != m_site.SiteWindow())
        return nullptr;
    CVxWindow* element = ResolveHandle(m_nFocused);
    return IsTabStop(element) ? element : nullptr;
}

void VxFocusRing::FocusElement(CVxWindow* element) {
    if (!element)
        return;
    const HWND host = m_site.SiteWindow();
    const VxHandle old = m_nFocused;
    m_nFocused = element->GetHandle();
    m_hSavedChild = nullptr;
    m_bChosen = true;
    // Once m_bDeliberate is set it stays set; focus given during FocusInitial does not set it.
    m_bDeliberate = m_bDeliberate || !m_bInitialising;
    if (::GetFocus() != host) {
        // This flag makes OnSetFocus, which SetFocus calls synchronously, return at once, so it
        // neither restores a saved child nor runs FocusInitial over this choice.
        m_bSettingFocus = true;
        ::SetFocus(host);
        m_bSettingFocus = false;
    }
    if (old != m_nFocused)
        RedrawCue(old);
    RedrawCue(m_nFocused);
    // The event fires only if the host really ended up with focus.
    if (::GetFocus() == host)
        VxAccessible::NotifyElement(host, EVENT_OBJECT_FOCUS, m_nFocused);
}

void VxFocusRing::Choose(CVxWindow* element) {
    const HWND host = m_site.SiteWindow();
    const HWND focus = ::GetFocus();
    // If focus is inside the host, the element takes it now. Otherwise the choice is only
    // recorded, and OnSetFocus honours it later because m_bChosen is set, as long as the element
    // is still a tab stop.
    if (focus && (focus == host || ::IsChild(host, focus))) {
        FocusElement(element);
        return;
    }
    m_nFocused = element->GetHandle();
    m_hSavedChild = nullptr;
    m_bChosen = true;
    m_bDeliberate = true;
}

void VxFocusRing::FocusStop(const Stop& stop) {
    if (stop.element) {
        FocusElement(ResolveHandle(stop.element));
        return;
    }
    // m_nFocused is kept for a window stop. Redrawing the old cue erases it, because Focused()
    // returns null once the child holds focus.
    const VxHandle old = m_nFocused;
    m_bChosen = true;
    m_bDeliberate = m_bDeliberate || !m_bInitialising;
    ::SetFocus(stop.window);
    // As the dialog manager does: an edit reached by the keyboard selects its text.
    if (::SendMessageW(stop.window, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        ::SendMessageW(stop.window, EM_SETSEL, 0, -1);
    RedrawCue(old);
}

void VxFocusRing::Move(bool bForward) {
    const std::vector<Stop> stops = Stops();
    if (stops.empty())
        return;
    const int count = static_cast<int>(stops.size());
    const int current = CurrentIndex(stops);
    int next = 0;
    // Stops wrap around. With 4 stops, forward from 3 gives 0 and backward from 0 gives (0+3)%4 =
    // 3. Without a current stop, forward starts at 0 and backward at 3.
    if (current < 0)
        next = bForward ? 0 : count - 1;
    else
        next = (current + (bForward ? 1 : count - 1)) % count;
    FocusStop(stops[static_cast<size_t>(next)]);
}

CVxWindow* VxFocusRing::FindShownById(UINT id) const {
    CVxWindow* element = m_layout.FindElementById(id);
    return IsTabStop(element) ? element : nullptr;
}

void VxFocusRing::FocusInitial() {
    // m_bInitialising keeps focus given here from counting as deliberate. With no stops at all,
    // m_bChosen is still set, so OnSetFocus does not retry on every activation.
    m_bInitialising = true;
    if (CVxWindow* preferred = FindShownById(m_nDefaultId)) {
        FocusElement(preferred);
    } else if (const std::vector<Stop> stops = Stops(); !stops.empty()) {
        FocusStop(stops.front());
    } else {
        m_bChosen = true;
    }
    m_bInitialising = false;
}

void VxFocusRing::Revalidate() {
    const HWND host = m_site.SiteWindow();
    if (!host)
        return;
    HWND focus = ::GetFocus();
    // Nothing is changed while a valid child holds focus, while focus is outside the host, or
    // while the focused element is still a stop. Only an invalid child, or a host focused on a
    // lost element, leads to refocusing.
    const bool bChildFocused = focus && focus != host && ::IsChild(host, focus);
    if (bChildFocused) {
        while (::GetParent(focus) != host) focus = ::GetParent(focus);
        if (FocusValid(Stop{0, focus}))
            return;
    } else if (focus != host || IsTabStop(ResolveHandle(m_nFocused))) {
        return;
    }
    const VxHandle old = m_nFocused;
    m_nFocused = 0;
    RedrawCue(old);
    FocusInitial();
}

// ---------------------------------------------------------------- keys

bool VxFocusRing::ChildWants(HWND child, const MSG& msg, UINT want) const {
    if (!child)
        return false;
    // The MSG goes in lParam, as the dialog manager sends it. DLGC_WANTMESSAGE counts as wanting
    // any key, so with want 0 only that flag makes the child keep Enter or Escape.
    const LRESULT code =
        ::SendMessageW(child, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
    return (code & (want | DLGC_WANTMESSAGE)) != 0;
}

bool VxFocusRing::TranslateKey(const MSG& msg) {
    const HWND host = m_site.SiteWindow();
    // Returns true when the key was consumed.
    if (!host || (msg.hwnd != host && !::IsChild(host, msg.hwnd)))
        return false;
    if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_CHAR)
        return false;
    HWND child = msg.hwnd != host ? msg.hwnd : nullptr;
    CVxWindow* focused = child ? nullptr : Focused();
    const int vk = static_cast<int>(msg.wParam);

    // While the host itself has focus, the characters of the keys handled below are swallowed so
    // they produce no second action.
    if (msg.message == WM_CHAR)
        return !child && (vk == L' ' || vk == L'\r' || vk == 0x1B || vk == L'\t');
    if (msg.message == WM_KEYUP) {
        if (vk != VK_SPACE || !m_nKeyPressed)
            return false;
        ReleaseKeyPress(true);
        return true;
    }
    // Alt combinations always pass through. Ctrl combinations pass through as well, Ctrl+Tab
    // through the check in the Tab case.
    if (KeyDown(VK_MENU) || (KeyDown(VK_CONTROL) && vk != VK_TAB))
        return false;
    switch (vk) {
        case VK_TAB:
            if (KeyDown(VK_CONTROL) || ChildWants(child, msg, DLGC_WANTTAB))
                return false;
            ReleaseKeyPress(false);
            ShowCues();
            Move(!KeyDown(VK_SHIFT));
            return true;
        case VK_SPACE:
            if (!focused)
                return false;
            ShowCues();
            // Bit 30 of lParam is set on auto-repeat, so only the first press is recorded. The
            // click comes when ReleaseKeyPress runs on the WM_KEYUP of Space.
            if (!m_nKeyPressed && !(msg.lParam & 0x40000000)) {
                m_nKeyPressed = focused->GetHandle();
                if (!(focused->ChangeState(VxState::kPushed, 0) & VxState::kPushed))
                    m_site.SiteRedraw(focused);
            }
            return true;
        // Enter clicks the focused element; with none, it fires the default command.
        case VK_RETURN:
            if (ChildWants(child, msg, 0))
                return false;
            ShowCues();
            ReleaseKeyPress(false);
            if (focused)
                Click(focused);
            else
                Command(true);
            return true;
        case VK_ESCAPE:
            if (ChildWants(child, msg, 0))
                return false;
            // Escape while Space is held cancels that press without a click.
            if (m_nKeyPressed) {
                ReleaseKeyPress(false);
                return true;
            }
            Command(false);
            return true;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            // Only a focused radio takes arrows; right and down move forward, left and up move
            // back.
            if (!focused || !IsRadioKind(focused))
                return false;
            ShowCues();
            return MoveInGroup(focused, vk == VK_RIGHT || vk == VK_DOWN);
        default:
            return false;
    }
}

void VxFocusRing::ReleaseKeyPress(bool bClick) {
    const VxHandle handle = m_nKeyPressed;
    // The press is cleared before anything else, so a click run from here sees no pending press.
    // The click happens only if the element is still the focused tab stop.
    m_nKeyPressed = 0;
    CVxWindow* element = ResolveHandle(handle);
    if (!element)
        return;
    element->ChangeState(0, VxState::kPushed);
    m_site.SiteRedraw(element);
    if (bClick && handle == m_nFocused && IsTabStop(element))
        Click(element);
}

bool VxFocusRing::MoveInGroup(CVxWindow* radio, bool bForward) {
    const std::vector<CVxWindow*> run = RadioRun(radio);
    const auto at = std::find(run.begin(), run.end(), radio);
    if (at == run.end())
        return false;
    const int count = static_cast<int>(run.size());
    int index = static_cast<int>(at - run.begin());
    // At most count-1 neighbours are tried, with wrap-around. The arrow is consumed even when no
    // other member is a stop.
    for (int step = 1; step < count; ++step) {
        index = (index + (bForward ? 1 : count - 1)) % count;
        CVxWindow* next = run[static_cast<size_t>(index)];
        if (IsTabStop(next)) {
            FocusElement(next);
            Click(next);  // an arrow selects as it moves, as in a dialog's radio group
            return true;
        }
    }
    return true;
}

void VxFocusRing::Click(CVxWindow* element) {
    if (!element || element->IsDisabled())
        return;
    const VxHandle handle = element->GetHandle();
    const LPARAM centre = CentreOf(element);
    LRESULT result = 0;
    // Sends down and then up at the centre. The handle is resolved again after each message
    // because the element's handler may destroy it.
    element->ChangeState(VxState::kPushed, 0);
    m_site.SiteRedraw(element);
    element->ProcessMessage(WM_LBUTTONDOWN, MK_LBUTTON, centre, &result);
    if ((element = ResolveHandle(handle)) == nullptr)
        return;
    element->ChangeState(0, VxState::kPushed);
    m_site.SiteRedraw(element);
    element->ProcessMessage(WM_LBUTTONUP, 0, centre, &result);
    if ((element = ResolveHandle(handle)) == nullptr)
        return;
    // An href takes precedence over the id. An element with neither gets only the mouse messages.
    if (!element->GetHref().empty()) {
        m_site.SiteOpenLink(element->GetHref());
    } else if (element->GetId()) {
        m_site.SiteNotify(VxNotifyCode::kCommand, element->GetId(), element->GetElementName());
    }
}

void VxFocusRing::Command(bool bDefault) {
    // The id of the default or cancel command. When no element has that id, the bare id is still
    // notified, even when it is 0.
    const UINT id = bDefault ? m_nDefaultId : m_nCancelId;
    CVxWindow* element = m_layout.FindElementById(id);
    if (!element) {
        // No such element: the id alone, as a layout without one always had it.
        m_site.SiteNotify(VxNotifyCode::kCommand, id, "");
        return;
    }
    if (!element->IsDisabled() && IsShown(element))
        Click(element);
}

// ---------------------------------------------------------------- host messages

void VxFocusRing::OnSetFocus() {
    // Focus restored after deactivation goes back to the saved child if it is still valid.
    // Otherwise FocusInitial runs when nothing has been chosen yet or the choice is no longer a
    // tab stop.
    if (m_bSettingFocus)
        return;
    const HWND host = m_site.SiteWindow();
    if (m_hSavedChild && FocusValid(Stop{0, m_hSavedChild})) {
        HWND child = m_hSavedChild;
        m_hSavedChild = nullptr;
        ::SetFocus(child);
        return;
    }
    m_hSavedChild = nullptr;
    if (!m_bChosen || !IsTabStop(ResolveHandle(m_nFocused))) {
        FocusInitial();
        return;
    }
    RedrawCue(m_nFocused);
    VxAccessible::NotifyElement(host, EVENT_OBJECT_FOCUS, m_nFocused);
}

void VxFocusRing::OnKillFocus() {
    ReleaseKeyPress(false);
    RedrawCue(m_nFocused);
}

void VxFocusRing::OnActivate(bool bActive) {
    // On deactivation, the host's direct child that holds focus is remembered so OnSetFocus can
    // give focus back to it.
    if (bActive)
        return;
    const HWND host = m_site.SiteWindow();
    HWND focus = ::GetFocus();
    if (focus && focus != host && ::IsChild(host, focus)) {
        while (::GetParent(focus) != host) focus = ::GetParent(focus);
        m_hSavedChild = focus;
    } else {
        m_hSavedChild = nullptr;
    }
}

void VxFocusRing::OnMousePress(VxHandle pressed) {
    CVxWindow* element = ResolveHandle(pressed);
    m_hSavedChild = nullptr;
    // A press only moves the record and the cue: it calls no SetFocus and raises no accessibility
    // event, and a press on the element already focused changes nothing.
    if (element && IsTabStop(element) && pressed != m_nFocused) {
        const VxHandle old = m_nFocused;
        m_nFocused = pressed;
        m_bChosen = true;
        m_bDeliberate = true;
        RedrawCue(old);
        RedrawCue(m_nFocused);
    }
}

void VxFocusRing::ResetCueState() {
    BOOL bAlways = FALSE;
    ::SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &bAlways, 0);
    m_bCueHidden = !bAlways;
}

void VxFocusRing::ShowCues() {
    if (!m_bCueHidden)
        return;
    // As the dialog manager does on a navigation key: through the top-level
    // window, so that every window of it, real children too, hears it.
    const HWND host = m_site.SiteWindow();
    ::SendMessageW(host, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    // OnUpdateUiState runs inside the SendMessage when the system answers, and it clears the flag
    // then; a flag still set afterwards means no answer came.
    if (m_bCueHidden) {
        // No WM_UPDATEUISTATE came back (the window is not top-level or the
        // system dropped it): the keyboard user sees the cue all the same.
        m_bCueHidden = false;
        RedrawCue(m_nFocused);
    }
}

void VxFocusRing::OnUpdateUiState(WPARAM wParam) {
    // UIS_INITIALIZE, and any other action, leaves the hidden state as it is.
    if (!(HIWORD(wParam) & UISF_HIDEFOCUS))
        return;
    const WORD action = LOWORD(wParam);
    bool bHidden = m_bCueHidden;
    if (action == UIS_SET)
        bHidden = true;
    else if (action == UIS_CLEAR)
        bHidden = false;
    if (bHidden != m_bCueHidden) {
        m_bCueHidden = bHidden;
        RedrawCue(m_nFocused);
    }
}

// ---------------------------------------------------------------- cue

RECT VxFocusRing::CueRect(const CVxWindow* element) const {
    const VxStyle& style = VxStyleTable::Instance().GetStyle(element->GetStyleClass());
    RECT rc = element->GetRect();
    // A positive inset shrinks the rect and a negative one grows it.
    const int inset = style.GetFocusInset();
    ::InflateRect(&rc, -inset, -inset);
    return rc;
}

void VxFocusRing::RedrawCue(VxHandle handle) {
    const CVxWindow* element = ResolveHandle(handle);
    if (!element)
        return;
    RECT rc = CueRect(element);
    // The cue's own width on either side of its line.
    ::InflateRect(&rc, 3, 3);
    VxNotifyRedraw redraw{};
    redraw.hdr.hwndFrom = m_site.SiteWindow();
    redraw.hdr.code = VxNotifyCode::kRedrawRect;
    redraw.rc = rc;
    if (redraw.hdr.hwndFrom) {
        ::SendMessageW(redraw.hdr.hwndFrom, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&redraw));
    }
}

void VxFocusRing::DrawCue(HDC hdc) const {
    if (m_bCueHidden)
        return;
    const CVxWindow* element = Focused();
    if (!element)
        return;
    const VxStyle& style = VxStyleTable::Instance().GetStyle(element->GetStyleClass());
    if (style.GetFocusCue() == kCueNone)
        return;
    const RECT rc = CueRect(element);
    // A rect smaller than 2 pixels in either direction would leave no room for a visible outline,
    // so nothing is drawn.
    if (rc.right - rc.left < 2 || rc.bottom - rc.top < 2)
        return;
    COLORREF colour = style.GetCrFocus();
    if (colour == kVxNoColor)
        colour = RGB(0x33, 0x33, 0x33);
    // GDI+ writes the alpha channel too, so the cue shows on layered windows.
    Gdiplus::Graphics graphics(hdc);
    Gdiplus::Pen pen(Gdiplus::Color(255, GetRValue(colour), GetGValue(colour), GetBValue(colour)),
                     style.GetFocusCue() == kCueSolid ? 2.0f : 1.0f);
    if (style.GetFocusCue() != kCueSolid)
        pen.SetDashStyle(Gdiplus::DashStyleDot);
    // The 0.5 offset puts a one-pixel line on pixel centres, and width and height minus 1 keep it
    // inside rc. For rc (10,10,30,20) the outline starts at (10.5,10.5) with size 19 by 9,
    // covering pixel columns 10 to 29.
    graphics.DrawRectangle(&pen, static_cast<Gdiplus::REAL>(rc.left) + 0.5f,
                           static_cast<Gdiplus::REAL>(rc.top) + 0.5f,
                           static_cast<Gdiplus::REAL>(rc.right - rc.left - 1),
                           static_cast<Gdiplus::REAL>(rc.bottom - rc.top - 1));
}
