/*
 * Holds one piece of text. It measures the piece with the font its text object selected, takes a
 * rectangle from the flow, and later draws and hit-tests against that rectangle.
 */
#include "skin/richtext/CVxRichTextSubTextObj.h"

#include "base/StringConv.h"
#include "skin/richtext/IRichTextGraphics.h"
#include "skin/richtext/VxRichFlow.h"

HRESULT CVxRichTextSubTextObj::SetAttribute(std::string_view name, std::string_view value,
                                            bool bLoading) {
    if (name == "text") {
        m_strText = torva::Utf8ToWide(value);
        return S_OK;
    }
    return CVxRichObj::SetAttribute(name, value, bLoading);
}

void CVxRichTextSubTextObj::Layout(VxRich2Context& context) {
    const SIZE size = context.graphics.TextExtent(m_strText);
    // m_rc goes to the flow by reference, and Finish moves it again for alignment, so it holds its
    // final place only after the flow is finished.
    context.flow.Place(m_rc, size.cx, size.cy);
}

void CVxRichTextSubTextObj::PaintAt(IRichTextGraphics& graphics, int dy) const {
    graphics.DrawTextAt(m_rc.left, m_rc.top + dy, m_strText);
}

bool CVxRichTextSubTextObj::HitTest(POINT pt) const {
    return ::PtInRect(&m_rc, pt) != FALSE;
}
