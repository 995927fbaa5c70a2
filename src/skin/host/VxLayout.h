#pragma once
// A window's layout: the `layer` settings and the header, body and footer
// element trees built from a layout document, and the placement of the three
// sections in the client area.

#include <windows.h>

#include <memory>
#include <string_view>

#include "skin/element/CVxDialog.h"
#include "skin/core/VxHandle.h"
#include "skin/layout/VxLayerInfo.h"

class IVxControlCreator;
class TiXmlElement;

class VxLayout {
public:
    VxLayout() = default;
    VxLayout(const VxLayout&) = delete;
    VxLayout& operator=(const VxLayout&) = delete;

    // Parses a UTF-8 layout document and builds the trees; a parse error or a
    // root other than `layer` leaves the layout empty and answers false.
    // Loading again destroys the previous trees first.
    bool Load(std::string_view document, IVxControlCreator* creator);
    // The layout resource of that id in the executable ("xml").
    bool LoadFromResource(unsigned id, IVxControlCreator* creator);
    void Clear();

    bool IsLoaded() const { return m_bLoaded; }
    const VxLayerInfo& Layer() const { return m_layer; }
    // Null for a section the layout does not have.
    CVxDialog* Header() const { return m_pHeader.get(); }
    CVxDialog* Body() const { return m_pBody.get(); }
    CVxDialog* Footer() const { return m_pFooter.get(); }
    bool HeaderFillsWindow() const { return m_bHeaderFills; }

    // Header, body, footer: the window's client area is handed to each.
    void SetContainerWindow(HWND hwnd);
    void Arrange(const RECT& rcClient);
    void Draw(HDC hdc, HRGN hrgnUpdate);
    // Header, then body, then footer; 0 when nothing is hit.
    VxHandle HitTest(int x, int y) const;
    CVxWindow* FindElementById(UINT id) const;

private:
    std::unique_ptr<CVxDialog> LoadSection(const TiXmlElement* section, IVxControlCreator* creator);

    bool m_bLoaded = false;
    VxLayerInfo m_layer;
    std::unique_ptr<CVxDialog> m_pHeader;
    std::unique_ptr<CVxDialog> m_pBody;
    std::unique_ptr<CVxDialog> m_pFooter;
    bool m_bHeaderFills = false;
};
