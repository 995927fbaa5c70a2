#include "windows/KWindowIcons.h"

#include "base/KAppModule.h"

namespace KWindowIcons {

void SetIcons(HWND hwnd, bool bLarge, bool bSmall) {
    constexpr int kIconResource = 200;
    // LoadIcon hands out a shared icon that the system frees with the module.
    const HICON icon =
        ::LoadIconW(KAppModule::Instance().Handle(), MAKEINTRESOURCEW(kIconResource));
    if (!icon)
        return;
    if (bLarge)
        ::SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    if (bSmall)
        ::SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

}  // namespace KWindowIcons
