#pragma once
// Turns the host window's mouse messages into element states (hover, pushed),
// element messages and the host's notifications, and decides when a press in
// the header drags or maximises the window instead.

#include <windows.h>

#include "skin/core/VxHandle.h"

class CVxWindow;
class IVxMouseSite;

class VxMouseRouter {
public:
    explicit VxMouseRouter(IVxMouseSite& site) : m_site(site) {}

    // Each answers the message's result; `lParam` holds client coordinates.
    void OnMouseMove(WPARAM wParam, LPARAM lParam);
    void OnLButtonDown(WPARAM wParam, LPARAM lParam);
    void OnLButtonUp(WPARAM wParam, LPARAM lParam);
    void OnLButtonDblClk(WPARAM wParam, LPARAM lParam);
    void OnRButtonDown(WPARAM wParam, LPARAM lParam);
    void OnRButtonUp(WPARAM wParam, LPARAM lParam);
    void OnMouseLeave();
    // WM_CAPTURECHANGED to another window, WM_CANCELMODE: the press ends
    // without a release.
    void OnCaptureLost();
    // WM_MOUSEWHEEL goes to the hovered element.
    void OnMouseWheel(WPARAM wParam, LPARAM lParam);

    // The last WM_NCHITTEST answer: border codes start system resizes and
    // choose sizing cursors; elements are found only for HTCLIENT.
    void SetHitCode(LRESULT code) { m_nHitCode = code; }
    LRESULT GetHitCode() const { return m_nHitCode; }
    // WM_SETCURSOR: the hovered element's cursor, then the sizing cursors.
    bool OnSetCursor();

    VxHandle Hovered() const { return m_nHovered; }
    VxHandle Pressed() const { return m_nPressed; }
    // After a new layout: forget the hovered and pressed elements.
    void Forget();
    // Before an element is disabled: it can no longer be hovered.
    void Unhover(CVxWindow* element);

    // Inside the header, whether a press (or a double click) goes to the
    // element instead of dragging (or maximising) the window: the kind
    // says, or the element's `headacceptlbtndownmsg`.
    static bool PressGoesToElement(const CVxWindow* element, bool bDoubleClick);

private:
    void SetHovered(CVxWindow* element);
    void ChangeAndRedraw(CVxWindow* element, DWORD dwAdd, DWORD dwRemove);
    bool HeaderTakesPress(CVxWindow* element, bool bDoubleClick) const;

    IVxMouseSite& m_site;
    VxHandle m_nHovered = 0;
    VxHandle m_nPressed = 0;
    VxHandle m_nRightPressed = 0;
    bool m_bCaptured = false;
    bool m_bTracking = false;
    LRESULT m_nHitCode = HTCLIENT;
};
