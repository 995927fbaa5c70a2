#pragma once
// "richtext2": rich text built from objects (text, break, offset) given as
// child elements, or the element's own text when it has none. Drawn through
// GDI, or through GDI+ when its style asks for GDI+ text (layered windows).

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "skin/element/CVxWindow.h"
#include "skin/richtext/CVxRichObj.h"

class TiXmlElement;
class CVxRichtextObj;
class IRichTextGraphics;

class CVxRichText2Wnd : public CVxWindow {
public:
    CVxRichText2Wnd();
    ~CVxRichText2Wnd() override;

    const char* GetElementName() const override { return "richtext2"; }
    VxAccRole AccRole() const override { return VxAccRole::StaticText; }
    bool Load(const TiXmlElement* element) override;
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;
    bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnSetCursor() override;

    // Replaces the objects by those of the children of `content`.
    void LoadRichContent(const TiXmlElement& content);
    // An object for an element name; null for names that make none.
    static std::unique_ptr<CVxRichObj> CreateObject(std::string_view name);

    size_t ObjectCount() const { return m_objects.size(); }
    // Index of the object under the point at the last paint, -1 for none.
    int ObjectAt(POINT pt) const;

protected:
    void PaintContent(HDC hdc) override;

private:
    std::unique_ptr<IRichTextGraphics> MakeGraphics(HDC hdc) const;
    // The objects to lay out: the loaded ones, else the element's own text.
    std::vector<CVxRichObj*> Objects();
    void SetHovered(int index);

    std::vector<std::unique_ptr<CVxRichObj>> m_objects;
    std::unique_ptr<CVxRichtextObj> m_ownText;
    std::wstring m_strOwnText;
    int m_nCheckDcViewOrg = 0;
    int m_nBroadcastState = 0;
    int m_nHovered = -1;
    int m_nPressed = -1;
};
