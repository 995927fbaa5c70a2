#pragma once
// "char": one piece of a text object that is placed as a unit (one character
// when the text object splits its text), so that lines wrap between pieces.

#include <string>

#include "skin/richtext/CVxRichObj.h"

class CVxRichTextSubTextObj : public CVxRichObj {
public:
    CVxRichTextSubTextObj() = default;
    explicit CVxRichTextSubTextObj(std::wstring text) : m_strText(std::move(text)) {}

    const char* GetElementName() const override { return "char"; }
    HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading) override;
    // Measures with the font already selected and takes its place in the flow.
    void Layout(VxRich2Context& context) override;
    // Draws with the font and colour already selected, `dy` below its place.
    void PaintAt(IRichTextGraphics& graphics, int dy) const;
    bool HitTest(POINT pt) const override;

    const std::wstring& GetText() const { return m_strText; }
    const RECT& GetRect() const { return m_rc; }

private:
    std::wstring m_strText;
    RECT m_rc = {};
};
