/*
 * Maps the rich-text kind names to element constructors. "richtext" goes into the factory's
 * registry, and the other two kinds are built on demand by name.
 */
#include "skin/richtext/VxRichTextKinds.h"

#include "skin/element/VxElementFactory.h"
#include "skin/richtext/CVxRichText.h"
#include "skin/richtext/CVxRichText2Wnd.h"
#include "skin/richtext/CVxRichTextEx.h"

namespace VxRichTextKinds {

void RegisterBuiltins(VxElementFactory& factory) {
    factory.Register(
        "richtext", []() -> std::unique_ptr<CVxWindow> { return std::make_unique<CVxRichText>(); });
}

std::unique_ptr<CVxWindow> CreateExtension(std::string_view name) {
    if (name == "richtextex")
        return std::make_unique<CVxRichTextEx>();
    if (name == "richtext2")
        return std::make_unique<CVxRichText2Wnd>();
    return nullptr;
}

}  // namespace VxRichTextKinds
