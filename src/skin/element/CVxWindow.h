#pragma once
// Base of every windowless element of a skinned window: attributes, state
// bits, position and sizing, painting of background and text, hit testing
// and the notifications that tell the host what happened to which id.

#include <windows.h>

#include <string>
#include <string_view>

#include "skin/core/CVxObject.h"
#include "skin/core/IVxWindow.h"
#include "skin/core/VxAccRole.h"
#include "skin/core/VxHandle.h"
#include "skin/layout/VxLayoutParam.h"
#include "skin/layout/VxPosition.h"
#include "skin/layout/VxSizing.h"
#include "skin/render/VxDcScope.h"
#include "skin/core/VxAttrValue.h"

class IVxMouseHook;
class IVxPaintHook;
class VxStyle;

enum class VxVAlign { Top = 0, Middle = 1, Bottom = 2 };
enum class VxHAlign { Left = 0, Center = 1, Right = 2 };

class CVxWindow : public CVxObject, public VxWin::IVxWindow {
public:
    CVxWindow();
    ~CVxWindow() override;

    // ---- CVxObject ----
    const char* GetElementName() const override { return "wnd"; }
    // Text, attributes, `show`, sizing; containers go on with their children.
    bool Load(const TiXmlElement* element) override;
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;

    // ---- element operations (virtual, in the order owners rely on) ----
    virtual std::wstring GetToolTip() const { return m_strTip; }
    // `headacceptlbtndownmsg`: presses inside the header go to the element.
    virtual int AcceptsHeaderPress() const { return m_nHeadAccept; }
    // Host-level messages forwarded down the tree; ignored by default.
    virtual void HostMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Sets the style's cursor (arrow unless the style says "hand").
    virtual void OnSetCursor();
    // Adds and removes state bits; returns the previous state.
    virtual DWORD ChangeState(DWORD dwAdd, DWORD dwRemove);
    virtual void SetContainerWindow(HWND hwnd) { m_hContainer = hwnd; }
    // Handle of the element hit at (x, y) in host client coordinates, or 0.
    virtual VxHandle HitTest(int x, int y);
    // Whether the host must redraw the element when hover or pushed changes.
    virtual bool RedrawsOnStateChange() const;
    virtual bool IsContainer() const { return false; }
    // Background, hooks and content; nothing outside hrgnUpdate (may be null).
    virtual bool Draw(HDC hdc, HRGN hrgnUpdate);
    // Border, then the style's skin or the background colour.
    virtual void PaintBackground(HDC hdc);
    // WM_PAINT (wParam = HDC), WM_NCCALCSIZE (lParam = SIZE*: offered in,
    // content size out), WM_WINDOWPOSCHANGED (lParam = RECT*: the offered
    // place), WM_SHOWWINDOW, mouse messages. True when handled.
    virtual bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // The element or an ancestor was shown or hidden: real-window kinds show
    // or hide their window (bShow already accounts for every ancestor);
    // containers pass it on.
    virtual void OnRealWindowVisibility(bool bShow) { (void)bShow; }

    // ---- what the kind is: the focus ring, the mouse router, the
    // accessible objects and the host ask the element, never its name ----
    // Acts when clicked: screen readers get a default action, and the text
    // of a clickable container's parts is its name.
    virtual bool IsClickable() const { return false; }
    // A press inside the header goes to the element instead of dragging the
    // window (`headacceptlbtndownmsg` can say so for any element).
    virtual bool TakesHeaderPress() const { return IsClickable(); }
    // A double click inside the header goes to the element instead of
    // maximising the window.
    virtual bool TakesHeaderDoubleClick() const { return TakesHeaderPress(); }
    // A tab stop unless the layout says `tabstop`: what the mouse can click,
    // the keyboard can reach.
    virtual bool IsTabStopKind() const { return IsClickable(); }
    // The role screen readers are told unless the layout says `accrole`.
    virtual VxAccRole AccRole() const {
        return IsContainer() ? VxAccRole::Grouping : VxAccRole::Graphic;
    }
    // The value screen readers are told (a progress bar's per cent); empty
    // when the kind has none of its own.
    virtual std::wstring AccValue() const { return std::wstring(); }
    // A place-holder of a real window: the element paints nothing, the
    // window shows itself, takes the focus and its own cursor.
    virtual bool HostsRealWindow() const { return false; }
    // The hosted real window, or null (always null unless HostsRealWindow).
    virtual HWND RealWindow() const { return nullptr; }

    // ---- VxWin::IVxWindow ----
    void RequestRelayout() override;
    int ScaleUp(int value) const override;
    int ScaleDown(int value) const override;

    // ---- text and visibility ----
    // Sizes a content-sized element to the new text (not with a four-item
    // pos) and tells the parent.
    void SetText(const std::wstring& text);
    const std::wstring& GetText() const { return m_strText; }
    // Sets or clears the invisible bit and tells the parent when it changes.
    void Show(bool bShow);
    // Neither this element nor an ancestor is invisible.
    bool IsVisible() const;
    // This element or an ancestor is disabled.
    bool IsDisabled() const;

    // ---- placement ----
    // Moves to (x, y), sizes for the offered cx x cy and, for containers,
    // positions the children.
    void PlaceAt(int x, int y, int cx, int cy);
    // Content size for an offered size (0 x 0: none offered).
    SIZE MeasureContent(int cx, int cy);
    const RECT& GetRect() const { return m_rc; }
    void SetRect(const RECT& rc) { m_rc = rc; }
    const VxPosition& GetPosition() const { return m_pos; }
    const VxSizing& GetSizing() const { return m_sizing; }
    const VxWin::VxLayoutParam& GetLayoutParam() const { return m_layoutParam; }

    // ---- identity and tree ----
    VxHandle GetHandle() const { return m_nHandle; }
    VxHandle GetParentHandle() const { return m_nParent; }
    CVxWindow* ParentElement() const;
    void SetParentHandle(VxHandle parent) { m_nParent = parent; }
    UINT GetId() const { return m_nId; }
    HWND GetContainerWindow() const { return m_hContainer; }
    DWORD GetState() const { return m_dwState; }
    bool IsDpiAware() const { return m_bDpiAware; }
    void SetDpiAware(bool bDpiAware) { m_bDpiAware = bDpiAware; }
    // The DPI flag for fonts and skins: DPI-aware and scaling enabled.
    bool ScalesFonts() const;
    bool IsTransparent() const { return m_bTransparent; }
    bool IsFloat() const { return m_sizing.bFloat; }
    const std::wstring& GetHref() const { return m_strHref; }
    const std::string& GetStyleClass() const { return m_strClass; }
    int GetUserData() const { return m_nUserData; }
    VxVAlign GetVAlign() const { return m_vAlign; }
    VxHAlign GetHAlign() const { return m_hAlign; }
    // `tabstop`: -1 when not given (the kind decides), else 0 or 1.
    int GetTabStop() const { return m_nTabStop; }
    // `accname` (string ids substituted) and `accrole`: what screen readers
    // are told instead of the text and the kind's role.
    const std::wstring& GetAccName() const { return m_strAccName; }
    const std::string& GetAccRole() const { return m_strAccRole; }
    COLORREF GetOwnBgColor() const { return m_crBg; }
    COLORREF GetOwnTextColor() const { return m_crText; }
    WORD GetOwnFont() const { return m_wFont; }

    void SetPaintHook(IVxPaintHook* hook) { m_pPaintHook = hook; }
    void SetMouseHook(IVxMouseHook* hook) { m_pMouseHook = hook; }

    // Sends a VxNotify with this element's id to the container window.
    LRESULT SendNotify(UINT code, const char* elementName, UINT detail = 0) const;
    // Asks the host to redraw this element's rectangle (code kRedrawRect).
    void Invalidate() const;
    // The same for any rectangle, such as the place an element has just left.
    void InvalidateArea(const RECT& rc) const;

protected:
    // The element's content: by default its text through the text painter.
    virtual void PaintContent(HDC hdc);
    // Raw size of the content inside a measuring box (no margins); by
    // default the text.
    virtual SIZE MeasureRaw(const RECT& box, SIZE offered);
    // The element has just been placed; containers position their children.
    virtual void OnPlaced() {}
    // The style the element draws with (the default style when unknown).
    const VxStyle& Style() const;
    // Selects the element's font and state colours; undone with the scope.
    VxDcScope PrepareDc(HDC hdc) const;
    // The rectangle made smaller by the style's margins.
    RECT TextRect() const;
    // The text painter: mode, YaHei correction, GDI+ or GDI text into rcText
    // with the device context already prepared.
    void PaintText(HDC hdc, const RECT& rcText);
    // Text mode of the style, fetched once or every time with forceupdatestyle.
    UINT TextMode();
    // Font code for measuring: own, style's, nearest ancestor's; hover fonts.
    WORD MeasureFontCode() const;
    bool HasFlowPosition() const { return m_pos.IsSet(); }

    // Reads `width`, `height`, `float` of an element without a pos.
    void ReadSizing(const TiXmlElement* element);

    std::wstring m_strText;
    RECT m_rc = {};
    DWORD m_dwState = 0;

private:
    friend class CVxDialog;
    void ReadAxis(std::string_view value, VxSizeMode* pMode, int* pnFixed);
    void FitToContent();

    VxHandle m_nHandle;
    VxHandle m_nParent = 0;
    HWND m_hContainer = nullptr;
    UINT m_nId = 0;
    VxSizing m_sizing;
    VxVAlign m_vAlign = VxVAlign::Top;
    VxHAlign m_hAlign = VxHAlign::Left;
    std::wstring m_strHref;
    bool m_bTransparent = false;
    std::wstring m_strTip;
    int m_nTabStop = -1;
    std::wstring m_strAccName;
    std::string m_strAccRole;
    std::string m_strClass;
    // The same name as the style table keys it, converted once.
    std::wstring m_strClassKey;
    COLORREF m_crBg = kVxNoColor;
    COLORREF m_crText = kVxNoColor;
    WORD m_wFont = 0;
    int m_nAlphaTxt = -1;
    int m_nHeadAccept = 0;
    VxPosition m_pos;
    IVxPaintHook* m_pPaintHook = nullptr;
    IVxMouseHook* m_pMouseHook = nullptr;
    bool m_bForceUpdateStyle = false;
    bool m_bAutoFixTextRect = true;
    bool m_bBorder = false;
    bool m_bDpiAware = false;
    int m_nUserData = 0;
    bool m_bCorrectDrawBg = false;
    VxWin::VxLayoutParam m_layoutParam;
    int m_nNotify = 0;
    UINT m_uTextMode = 0;
    bool m_bTextModeKnown = false;
};
