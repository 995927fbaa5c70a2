#pragma once
// "listscrollbar": the vertical scroll bar of a list window: a thumb sized by
// the visible share of the rows, drawn in colours or with the skins
// "vx_scroll_bar" and "vx_scroll_bg"; dragging the thumb scrolls the list.

#include "skin/element/CVxWindow.h"

class CVxListWnd;

class CVxWindowScollBar : public CVxWindow {
public:
    const char* GetElementName() const override { return "listscrollbar"; }
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;
    bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    bool RedrawsOnStateChange() const override { return true; }

    int BarWidth() const { return m_nBarWidth; }
    bool PermanentlyHidden() const { return m_bPermanentHide; }
    // The thumb for a list showing `view` of `content` pixels scrolled by `scroll`.
    RECT ThumbRect(int content, int view, int scroll) const;

protected:
    void PaintContent(HDC hdc) override;

private:
    CVxListWnd* List() const;

    COLORREF m_crBar = RGB(0xC8, 0xC8, 0xC8);
    COLORREF m_crBarHover = RGB(0xA0, 0xA0, 0xA0);
    COLORREF m_crBarBorder = kVxNoColor;
    bool m_bRectangle = false;
    int m_nBarWidth = 6;
    int m_nBarHeight = 0;
    bool m_bPermanentHide = false;
    int m_nDragY = -1;
    int m_nDragScroll = 0;
};
