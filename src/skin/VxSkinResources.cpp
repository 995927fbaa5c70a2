#include "skin/VxSkinResources.h"

namespace VxSkin {

bool LoadSkins(HINSTANCE, UINT) { return false; }
bool LoadStyles(HINSTANCE, UINT) { return false; }
bool LoadStringTable(HINSTANCE, UINT) { return false; }
std::wstring GetString(UINT) { return {}; }
void SetDefaultFont(const std::wstring&, int) {}

}  // namespace VxSkin
