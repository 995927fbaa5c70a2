#pragma once
// The keyboard focus of a skinned window: one focused element of the host
// beside the real child windows, one ring of tab stops (elements in layout
// order, real windows where their place-holders stand), the dialog keys
// (Tab, Shift+Tab, Space, Enter, Escape, arrows in a radio group) and the
// focus cue drawn over the focused element.

#include <windows.h>

#include <vector>

#include "skin/core/VxHandle.h"

class CVxDialog;
class CVxWindow;
class IVxMouseSite;
class VxLayout;

class VxFocusRing {
public:
    // One stop of the ring: an element, or a real child window of the host.
    struct Stop {
        VxHandle element = 0;
        HWND window = nullptr;
    };

    VxFocusRing(IVxMouseSite& site, const VxLayout& layout) : m_site(site), m_layout(layout) {}

    // The element is shown to the user: visible and inside the client area
    // (a panel that lies beyond the window's edge is not).
    bool IsShown(const CVxWindow* element) const;
    // Shown, enabled, and a tab stop by its kind or its `tabstop`.
    bool IsTabStop(const CVxWindow* element) const;
    // Whether the element can take the focus at all, shown or not.
    static bool WantsFocus(const CVxWindow* element);
    std::vector<Stop> Stops() const;

    // The focused element while the host window itself has the keyboard
    // focus; null otherwise.
    CVxWindow* Focused() const;
    // The element chosen last, whether or not the host has the focus now.
    VxHandle Remembered() const { return m_nFocused; }
    // Gives the host the keyboard focus and the element the focus cue.
    void FocusElement(CVxWindow* element);
    // An owner's choice: the element gets the focus now when the window has
    // it, else when the window gets it back.
    void Choose(CVxWindow* element);
    // Tab (bForward) or Shift+Tab.
    void Move(bool bForward);
    // The first focus of a window: its default element, else its first stop.
    void FocusInitial();
    // The user or the owner chose a focus (not only the first one).
    bool HasDeliberateFocus() const { return m_bDeliberate; }
    // After elements were hidden, disabled or moved: a focus that can no
    // longer be seen moves to the default element or the first stop.
    void Revalidate();

    // Keyboard messages of the modal loop; true when the ring used it.
    bool TranslateKey(const MSG& msg);
    // The click path of the mouse without the mouse: pressed look, the
    // element's button messages at its centre, release, then the link or
    // notification 1.
    void Click(CVxWindow* element);
    // Enter without a focused element (bDefault) or Escape.
    void Command(bool bDefault);
    void SetCommandIds(UINT defaultId, UINT cancelId) {
        m_nDefaultId = defaultId;
        m_nCancelId = cancelId;
    }
    UINT DefaultId() const { return m_nDefaultId; }

    // ---- host messages ----
    void OnSetFocus();
    void OnKillFocus();
    // WM_ACTIVATE: the focused child window is kept while the window is inactive.
    void OnActivate(bool bActive);
    // The mouse pressed `pressed`: a tab stop takes the focus.
    void OnMousePress(VxHandle pressed);
    // WM_UPDATEUISTATE: UISF_HIDEFOCUS hides or shows the cue.
    void OnUpdateUiState(WPARAM wParam);
    // The cue starts hidden for mouse users unless the system shows
    // keyboard cues always.
    void ResetCueState();
    bool IsCueShown() const { return !m_bCueHidden; }
    // Paints the cue of the focused element into the back buffer.
    void DrawCue(HDC hdc) const;

private:
    void CollectStops(const CVxDialog* container, std::vector<Stop>& stops) const;
    int CurrentIndex(const std::vector<Stop>& stops) const;
    // The radio of `radio`'s group that the tab ring stops at.
    const CVxWindow* GroupEntry(const CVxWindow* radio) const;
    void FocusStop(const Stop& stop);
    bool FocusValid(const Stop& stop) const;
    CVxWindow* FindShownById(UINT id) const;
    bool MoveInGroup(CVxWindow* radio, bool bForward);
    bool ChildWants(HWND child, const MSG& msg, UINT want) const;
    void ShowCues();
    void RedrawCue(VxHandle element);
    RECT CueRect(const CVxWindow* element) const;
    void ReleaseKeyPress(bool bClick);

    IVxMouseSite& m_site;
    const VxLayout& m_layout;
    VxHandle m_nFocused = 0;
    HWND m_hSavedChild = nullptr;  // the child window that had the focus at deactivation
    VxHandle m_nKeyPressed = 0;    // Space held down on this element
    bool m_bSettingFocus = false;  // our own SetFocus: WM_SETFOCUS needs no choice
    bool m_bChosen = false;        // a first focus was given
    bool m_bDeliberate = false;    // ... and one by the user or the owner since
    bool m_bInitialising = false;  // FocusInitial is choosing
    bool m_bCueHidden = true;
    UINT m_nDefaultId = IDOK;
    UINT m_nCancelId = IDCANCEL;
};
