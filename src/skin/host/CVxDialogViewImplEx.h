#pragma once
// The dialog host: the one real Win32 window behind a skinned window. It loads
// its layout, creates the window with the layout's styles, paints the header,
// body and footer trees through a back buffer (plain or layered window), turns
// mouse input into element states and notifications, shows tooltips, keeps a
// drop shadow beside itself and runs a modal loop. Program windows derive from
// it, handle their messages first (ProcessWindowMessage) and drive their
// elements by id.

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "base/UniqueAny.h"
#include "skin/controls/CVxControlCreator.h"
#include "skin/host/CVxShadowWnd.h"
#include "skin/host/IVxMouseSite.h"
#include "skin/host/VxAccessible.h"
#include "skin/host/VxFocusRing.h"
#include "skin/host/VxHostCanvas.h"
#include "skin/host/VxMouseRouter.h"
#include "skin/host/VxToolTip.h"
#include "skin/host/VxLayout.h"

class CVxWindow;
class IShadowPaintHook;

// Messages of the host's own protocol.
namespace VxHostMsg {
// wParam: pointer to a wide text that replaces the tooltip text.
constexpr UINT kSetToolTip = 0x81F5;
// lParam: pointer to an HWND that receives the host window; answers 1.
constexpr UINT kGetHostWindow = 0x81F7;
// Answers 1 when the window is composited per pixel (layered), else 0.
constexpr UINT kIsLayered = 0x81F8;
// Sent to the focused direct child before dialog-key handling; lParam = MSG*;
// an answer of 1 means the child handled the message.
constexpr UINT kForwardMessage = 0x37F;
}  // namespace VxHostMsg

class CVxDialogViewImplEx : private IVxMouseSite, private IVxAccessibleSite {
public:
    explicit CVxDialogViewImplEx(UINT layoutId);
    virtual ~CVxDialogViewImplEx();
    CVxDialogViewImplEx(const CVxDialogViewImplEx&) = delete;
    CVxDialogViewImplEx& operator=(const CVxDialogViewImplEx&) = delete;

    // ---- life cycle ----
    // Loads the layout when needed and creates the window; null on failure.
    // Without a rectangle the window takes the layout's size at (0, 0).
    HWND Create(HWND owner, const RECT* rc = nullptr);
    // Shows the window modally (centred unless bUseRect) and returns the
    // result given to EndDialog; 0 when the window cannot be created.
    INT_PTR DoModal(bool bUseRect = false, const RECT* rc = nullptr);
    void EndDialog(INT_PTR result);
    HWND GetHwnd() const { return m_hWnd; }
    bool IsCreated() const { return m_bCreated; }
    // Replaces the layout by a document (tests, layouts built at run time).
    bool LoadLayoutDocument(std::string_view document);

    // ---- elements by id ----
    CVxWindow* FindElementById(UINT id) const;
    bool SetElementText(UINT id, const std::wstring& text);
    std::wstring GetElementText(UINT id) const;
    bool SetElementAttribute(UINT id, std::string_view name, std::string_view value);
    bool ShowElement(UINT id, bool bShow);
    // Gives a real-window place-holder (realwnd, realwnd2, realwndex) the
    // owner's window when it is no child with the element's id, such as an
    // owned top-level window; false when the id names no place-holder.
    bool AttachRealWindow(UINT id, HWND hwnd);
    bool IsElementVisible(UINT id) const;
    bool GetElementCheck(UINT id) const;
    bool SetElementCheck(UINT id, bool bCheck = true);
    bool EnableElement(UINT id, bool bEnable);
    // Adds the element's rectangle to the update region when it is visible.
    void RedrawElement(const CVxWindow* element);
    void RedrawRect(const RECT& rc);
    // Clears the whole back buffer and paints every element at the next WM_PAINT.
    void RedrawAll();
    // Gives the element the keyboard focus (a shown, enabled tab stop only).
    bool FocusElement(UINT id);
    // Id of the element with the keyboard focus; 0 when none has it.
    UINT GetFocusedElementId() const;
    // Enter without a focused element clicks this element (the layout's
    // `defaultid` until changed).
    void SetDefaultElement(UINT id);
    const VxFocusRing& FocusRing() const { return m_focus; }

    // ---- switches ----
    void SetShadowEnabled(bool bEnabled) { m_bShadowEnabled = bEnabled; }
    void SetShadowSize(int size) { m_shadow.SetSize(size); }
    // Not owned; null restores the default shadow painter.
    void SetShadowPaintHook(IShadowPaintHook* hook) { m_shadow.SetPaintHook(hook); }
    void SetBringToFront(bool bFront) { m_bBringToFront = bFront; }
    // Off: `DoModal` runs the loop without ever showing the window, for a
    // window that decides while it initialises to work unseen until it ends.
    void SetShowOnModal(bool bShow) { m_bShowOnModal = bShow; }
    void SetPaintOverlay(bool bOverlay) { m_bPaintOverlay = bOverlay; }
    void SetLayeredAlpha(BYTE alpha) { m_byAlpha = alpha; }
    void SetSuppressFullDrag(bool bSuppress) { m_bSuppressFullDrag = bSuppress; }
    bool IsLayered() const;
    const VxLayout& Layout() const { return m_layout; }
    CVxShadowWnd& Shadow() { return m_shadow; }

    // The host whose modal loop runs now (null when none).
    static CVxDialogViewImplEx* CurrentModal() { return s_pCurrentModal; }

protected:
    // The derived window's handler, called before the host's: true when it
    // handled the message (result in `result`).
    virtual bool ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT& result);
    virtual DWORD GetWndStyle(DWORD dwStyle) { return dwStyle; }
    virtual DWORD GetWndExStyle(DWORD dwExStyle) { return dwExStyle; }
    // Desktop composition of the frame; no window of this program asks for it.
    virtual void ApplyGlassRegion() {}
    // Painted after the elements into the back buffer (not for child windows).
    virtual void OnDrawOverlay(HDC hdc, HRGN hrgnUpdate);
    virtual void OnBeforePresent(HDC hdc);
    virtual void OnAfterCreate() {}
    // Once, shortly after the first frame of the visible window is on the
    // screen (the tooltip and the drop shadow have just been made), or half a
    // second after the modal show when nothing could be painted: for work the
    // user need not wait for before seeing the window. A window never shown
    // never gets it.
    virtual void OnFirstFrame() {}
    virtual void OnBeforeModalLoop() {}
    virtual INT_PTR RunModalLoop();

    // A clicked element's `href`: opened with the shell's "open" verb.
    virtual void OpenLink(const std::wstring& href);
    // One message of the modal loop: true when it was handled before dispatch.
    bool PreTranslateMessage(MSG* msg);
    // The host's own handling; messages it leaves go to DefWindowProc.
    LRESULT HostWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT SendHostNotify(UINT code, UINT elementId, const char* elementName);

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static ATOM RegisterHostClass();
    bool EnsureLayout();
    void ArrangeLayout();
    void CenterWindow(HWND owner);
    void BringToFront();
    bool HandleFrameMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool HandleMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void OnPaint(HDC printDc);
    void FinishFirstFrame();
    void OnSize(WPARAM wParam);
    LRESULT OnNcHitTest(LPARAM lParam);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnNcCalcSize(WPARAM wParam, LPARAM lParam);

    // ---- IVxMouseSite ----
    HWND SiteWindow() const override { return m_hWnd; }
    VxHandle SiteHitTest(int x, int y) const override;
    bool SiteIsInHeader(const CVxWindow* element) const override;
    bool SiteIsChildWindow() const override { return m_layout.Layer().m_bChild; }
    bool SiteIsMovable() const override { return m_layout.Layer().m_bMovable; }
    bool SiteIsResizable() const override { return m_layout.Layer().m_bResizable; }
    void SiteRedraw(const CVxWindow* element) override { RedrawElement(element); }
    void SiteNotify(UINT code, UINT elementId, const char* elementName) override;
    void SiteSetToolTip(const std::wstring& text) override;
    void SiteOpenLink(const std::wstring& href) override { OpenLink(href); }

    // ---- IVxAccessibleSite ----
    HWND AccWindow() const override { return m_hWnd; }
    const VxLayout& AccLayout() const override { return m_layout; }
    VxFocusRing& AccFocus() override { return m_focus; }
    // Keyboard focus, cue, accessibility: the host's messages for them.
    bool HandleAccessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    static CVxDialogViewImplEx* s_pCurrentModal;

    UINT m_nLayoutId;
    HWND m_hWnd = nullptr;
    bool m_bCreated = false;
    CVxControlCreator m_creator;
    VxLayout m_layout;
    VxMouseRouter m_mouse;
    VxFocusRing m_focus;
    VxHostCanvas m_canvas;
    VxToolTip m_toolTip;
    CVxShadowWnd m_shadow;
    bool m_bShadowEnabled = true;
    bool m_bBringToFront = true;
    bool m_bShowOnModal = true;
    bool m_bPaintOverlay = true;
    BYTE m_byAlpha = 255;
    bool m_bFirstShow = true;
    bool m_bFirstFramePainted = false;  // the first paint of the visible window began
    bool m_bFirstFrameShown = false;    // ... and reached the screen; the shadow follows from here
    bool m_bSuppressFullDrag = false;
    BOOL m_bSavedFullDrag = TRUE;
    bool m_bEnded = false;
    INT_PTR m_nResult = 0;
    CRITICAL_SECTION m_csPaint;
};

// The host as the program's windows name it.
class CVxDialogViewEx : public CVxDialogViewImplEx {
public:
    using CVxDialogViewImplEx::CVxDialogViewImplEx;
};
