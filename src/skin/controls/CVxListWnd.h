#pragma once
// "listwnd": a vertically scrolled container of rows ("listitem"), clipped to
// its rectangle, scrolled by the mouse wheel, by its scroll bar and, when
// asked, by dragging the content.

#include <memory>
#include <string>

#include "skin/element/CVxDialog.h"

class CVxWindowScollBar;

class CVxListWnd : public CVxDialog {
public:
    CVxListWnd();
    ~CVxListWnd() override;

    const char* GetElementName() const override { return "listwnd"; }
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;
    void OnAttributesLoaded() override;
    void SetContainerWindow(HWND hwnd) override;
    VxHandle HitTest(int x, int y) override;
    bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void RelayoutChildren() override;
    void PositionChild(CVxWindow* child) override;
    void OnChildChanged(CVxWindow* child, std::string_view attribute) override;
    // A press on the list is its own (it may scroll by dragging) and the
    // keyboard reaches it, though a click on it is no command.
    bool TakesHeaderPress() const override { return true; }
    bool IsTabStopKind() const override { return true; }
    VxAccRole AccRole() const override { return VxAccRole::List; }

    int GetScroll() const { return m_nScroll; }
    int ContentHeight() const { return m_nContentHeight; }
    int ViewHeight() const { return m_rc.bottom - m_rc.top; }
    // Scrolls to `scroll` (held between 0 and the content's overflow).
    void ScrollTo(int scroll);
    bool ShowsScrollBar() const;

protected:
    void PaintChildren(HDC hdc, HRGN hrgnUpdate) override;

private:
    std::string m_strScrollClass = "listscrollbar";
    bool m_bExternLine = true;
    bool m_bShowScrollBar = true;
    bool m_bWheel = true;
    bool m_bDragMove = false;
    int m_nWheelMove = 40;
    int m_nLayout = 0;
    int m_nScroll = 0;
    int m_nContentHeight = 0;
    int m_nDragY = -1;
    int m_nDragScroll = 0;
    std::unique_ptr<CVxWindow> m_pScrollBar;
};
