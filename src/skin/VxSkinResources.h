#pragma once
// Entry points of the skin framework used at start-up: skins, styles and the
// string table from embedded XML resources, and the default font.
//
// The framework itself is not built yet: these accept their input and keep
// nothing, and every string lookup answers an empty text, so start-up runs in
// its final order.

#include <windows.h>

#include <string>

namespace VxSkin {

bool LoadSkins(HINSTANCE instance, UINT resourceId);
bool LoadStyles(HINSTANCE instance, UINT resourceId);
bool LoadStringTable(HINSTANCE instance, UINT resourceId);
std::wstring GetString(UINT id);
void SetDefaultFont(const std::wstring& face, int height);

}  // namespace VxSkin
