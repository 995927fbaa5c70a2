#pragma once
// "richtext": short formatted text inside a skinned window, written as
// markup children of the element (see VxRichTextLayout), with links that
// notify the host window when clicked.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "skin/element/CVxWindow.h"
#include "skin/richtext/VxRichTextLayout.h"

class TiXmlElement;

class CVxRichText : public CVxWindow {
public:
    CVxRichText();
    ~CVxRichText() override;

    const char* GetElementName() const override { return "richtext"; }
    VxAccRole AccRole() const override { return VxAccRole::StaticText; }
    // Keeps a copy of the element with all its children as the markup.
    bool Load(const TiXmlElement* element) override;
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;
    bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnSetCursor() override;

    // New markup at run time: the children of `markup` replace the current ones.
    void SetMarkup(const TiXmlElement& markup);

    // The links of the last layout, in document order.
    const std::vector<VxRichLink>& GetLinks() const { return m_links; }
    // Index of the hovered link, -1 for none.
    int GetHoveredLink() const { return m_nHovered; }

protected:
    void PaintContent(HDC hdc) override;
    // The size the markup takes when laid out in `box` (its width only
    // when the box has one).
    SIZE MeasureRaw(const RECT& box, SIZE offered) override;
    void OnPlaced() override;
    // Inline images are laid out only by the extended control.
    virtual bool ShowsImages() const { return false; }
    // Draws the inline images of a layout (the extended control).
    virtual void PaintImages(HDC hdc, const std::vector<VxRichImage>& images);

private:
    VxRichLayoutParams MakeParams(const RECT& rcText) const;
    RECT TextRect() const;
    void AdjustForYaHei();
    void PaintLinks(HDC hdc);
    int LinkAt(POINT pt) const;
    void SetHovered(int index);
    void RedrawLink(int index) const;
    void NotifyClick(const VxRichLink& link) const;
    // Forgets links, hover and press: the next paint lays links out again.
    void ResetLayout();

    std::unique_ptr<TiXmlElement> m_markup;
    WORD m_wDefaultFont = 0;
    std::string m_strLinkClass;
    int m_nForceCursor = 0;
    int m_nAdjustPos = 0;
    int m_nAutoAdjustYaHei = 1;
    bool m_bAdjusted = false;
    std::vector<VxRichLink> m_links;
    bool m_bLinksLaidOut = false;
    int m_nHovered = -1;
    int m_nPressed = -1;
};
