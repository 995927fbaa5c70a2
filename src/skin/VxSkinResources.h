#pragma once
// Start-up loading of the skin framework's process-wide tables, in the order
// skins, styles, strings, then the default font.

#include <windows.h>

#include <string>

namespace VxSkin {

// The resources are the executable's own; `instance` is accepted for the
// entry's convenience. Each answers true when a document was read.
bool LoadSkins(HINSTANCE instance, UINT resourceId);
bool LoadStyles(HINSTANCE instance, UINT resourceId);
bool LoadStringTable(HINSTANCE instance, UINT resourceId);
// Text of string `id`; empty when the table has none.
std::wstring GetString(UINT id);
void SetDefaultFont(const std::wstring& face, int height);
// Loads the image codecs on a background thread while the first window is
// being built (its first paint would otherwise load them).
void WarmUpImageCodecs();

}  // namespace VxSkin
