#pragma once
// "text": a run of text in the font and colours of a style class (`class`),
// split into one "char" piece per character so that it wraps anywhere;
// `adjust` moves it down (or up, when negative) by that many pixels.

#include <memory>
#include <string>
#include <vector>

#include "skin/richtext/CVxRichObj.h"
#include "skin/richtext/CVxRichTextSubTextObj.h"

class TiXmlElement;

class CVxRichtextObj : public CVxRichObj {
public:
    CVxRichtextObj() = default;
    // A text object for a plain text in the element's own font and colour.
    explicit CVxRichtextObj(const std::wstring& text);

    const char* GetElementName() const override { return "text"; }
    // Attributes, then the element's inner text when `text` was not given.
    bool Load(const TiXmlElement* element) override;
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;
    void Layout(VxRich2Context& context) override;
    void Paint(VxRich2Context& context, bool bHovered) override;
    bool HitTest(POINT pt) const override;
    LPCWSTR Cursor() const override;

    const std::vector<std::unique_ptr<CVxRichTextSubTextObj>>& GetPieces() const {
        return m_pieces;
    }

private:
    void SetText(const std::wstring& text);
    WORD FontCode(const VxRich2Context& context) const;

    std::string m_strClass;
    int m_nAdjust = 0;
    bool m_bHasText = false;
    std::vector<std::unique_ptr<CVxRichTextSubTextObj>> m_pieces;
};
