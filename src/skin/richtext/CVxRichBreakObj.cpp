/*
 * Selects the element's font, then breaks the flow's line at the height the graphics reports for
 * empty text.
 */
#include "skin/richtext/CVxRichBreakObj.h"

#include "skin/resources/VxFontPool.h"
#include "skin/richtext/IRichTextGraphics.h"
#include "skin/richtext/VxRichFlow.h"

void CVxRichBreakObj::Layout(VxRich2Context& context) {
    context.graphics.UseFont(VxFontPool::Instance().GetFont(context.wFont, context.bScaleFonts));
    context.flow.Break(static_cast<int>(context.graphics.TextExtent(L"").cy));
}
