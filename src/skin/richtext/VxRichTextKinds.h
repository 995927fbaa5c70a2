#pragma once
// How the rich-text kinds become elements: "richtext" is one of the built-in
// kinds; "richtextex" and "richtext2" are made by a host's creation callback.

#include <memory>
#include <string_view>

class CVxWindow;
class VxElementFactory;

namespace VxRichTextKinds {

// Registers "richtext" with the built-in kinds.
void RegisterBuiltins(VxElementFactory& factory);
// "richtextex" or "richtext2" for a host's creation callback; null for any other name.
std::unique_ptr<CVxWindow> CreateExtension(std::string_view name);

}  // namespace VxRichTextKinds
