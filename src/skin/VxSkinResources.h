#pragma once
// Start-up loading of the skin framework's process-wide tables, in the order
// skins, styles, strings, then the default font.

#include <windows.h>

#include <string>

namespace VxSkin {

// Loader of the skin definitions; the skin pool installs it. Without one,
// LoadSkins answers false and the program draws without skins.
using SkinLoaderFn = bool (*)(UINT resourceId);
void SetSkinLoader(SkinLoaderFn loader);

// `instance` names the module holding the resources (null: the executable).
bool LoadSkins(HINSTANCE instance, UINT resourceId);
bool LoadStyles(HINSTANCE instance, UINT resourceId);
bool LoadStringTable(HINSTANCE instance, UINT resourceId);
// Text of string `id`; empty when the table has none.
std::wstring GetString(UINT id);
void SetDefaultFont(const std::wstring& face, int height);

}  // namespace VxSkin
