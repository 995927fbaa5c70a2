/*
 * Keeps a text object's text as a list of per-character pieces. Layout selects the font and places
 * each piece in the flow; Paint selects font and colours, then draws each piece m_nAdjust lower.
 * The style named by class supplies the font, colours and cursor, and the context's font and text
 * colour fill in where the style gives none.
 */
#include "skin/richtext/CVxRichtextObj.h"

#include <tinyxml.h>

#include "base/StringConv.h"
#include "skin/resources/VxFontPool.h"
#include "skin/richtext/IRichTextGraphics.h"
#include "skin/style/VxStyle.h"
#include "skin/style/VxStyleTable.h"

namespace {
const VxStyle& StyleOf(const std::string& name) {
    return VxStyleTable::Instance().GetStyle(std::string_view(name));
}
}  // namespace

CVxRichtextObj::CVxRichtextObj(const std::wstring& text) {
    SetText(text);
}

bool CVxRichtextObj::Load(const TiXmlElement* element) {
    if (element == nullptr)
        return false;
    LoadAttributes(element);
    // SetText sets m_bHasText, so a text attribute loaded above, even an empty one, wins over the
    // inner text.
    if (!m_bHasText && element->GetText() != nullptr)
        SetText(torva::Utf8ToWide(element->GetText()));
    OnAttributesLoaded();
    return true;
}

HRESULT CVxRichtextObj::SetAttribute(std::string_view name, std::string_view value, bool bLoading) {
    if (name == "class") {
        m_strClass.assign(value);
    } else if (name == "adjust") {
        m_nAdjust = VxParseInt(value);
    } else if (name == "text") {
        SetText(torva::Utf8ToWide(value));
    } else {
        return CVxRichObj::SetAttribute(name, value, bLoading);
    }
    return S_OK;
}

void CVxRichtextObj::SetText(const std::wstring& text) {
    m_bHasText = true;
    m_pieces.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        // A surrogate pair stays one piece.
        const size_t length = (IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size()) ? 2 : 1;
        m_pieces.push_back(std::make_unique<CVxRichTextSubTextObj>(text.substr(i, length)));
        // The extra step skips the low half of a pair. A high surrogate at the very end of the
        // text is kept alone as one piece.
        i += length - 1;
    }
}

WORD CVxRichtextObj::FontCode(const VxRich2Context& context) const {
    const WORD own = StyleOf(m_strClass).GetFont();
    // A style font code of 0 means the class gives no font, so the context's font is used.
    return own != 0 ? own : context.wFont;
}

void CVxRichtextObj::Layout(VxRich2Context& context) {
    context.graphics.UseFont(
        VxFontPool::Instance().GetFont(FontCode(context), context.bScaleFonts));
    for (auto& piece : m_pieces) piece->Layout(context);
}

void CVxRichtextObj::Paint(VxRich2Context& context, bool bHovered) {
    const VxStyle& style = StyleOf(m_strClass);
    COLORREF colour = style.GetCrText() != kVxNoColor ? style.GetCrText() : context.crText;
    if (bHovered && style.GetCrHover() != kVxNoColor)
        colour = style.GetCrHover();
    context.graphics.UseFont(
        VxFontPool::Instance().GetFont(FontCode(context), context.bScaleFonts));
    context.graphics.SetTextColor(colour);
    context.graphics.SetBackColor(style.GetCrBg());
    for (const auto& piece : m_pieces) piece->PaintAt(context.graphics, m_nAdjust);
}

bool CVxRichtextObj::HitTest(POINT pt) const {
    // Pieces are drawn m_nAdjust below the place the flow gave them, so the point is shifted up by
    // the same amount before the pieces are tested.
    const POINT local{pt.x, pt.y - m_nAdjust};
    for (const auto& piece : m_pieces) {
        if (piece->HitTest(local))
            return true;
    }
    return false;
}

LPCWSTR CVxRichtextObj::Cursor() const {
    return StyleOf(m_strClass).GetCursor();
}
