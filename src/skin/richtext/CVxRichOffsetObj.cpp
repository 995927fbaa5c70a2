/*
 * Reads the offset and length attributes. During layout it advances the flow by the offset and
 * then places a rectangle as wide as the length.
 */
#include "skin/richtext/CVxRichOffsetObj.h"

#include "skin/richtext/VxRichFlow.h"

HRESULT CVxRichOffsetObj::SetAttribute(std::string_view name, std::string_view value,
                                       bool bLoading) {
    if (name == "offset") {
        m_nOffset = VxParseInt(value);
    } else if (name == "length") {
        m_nLength = VxParseInt(value);
    } else {
        return CVxRichObj::SetAttribute(name, value, bLoading);
    }
    return S_OK;
}

void CVxRichOffsetObj::Layout(VxRich2Context& context) {
    // Zero or negative values skip their step, so each step is optional.
    if (m_nOffset > 0)
        context.flow.Advance(m_nOffset);
    if (m_nLength > 0)
        context.flow.Place(m_rc, m_nLength, 1);
}
