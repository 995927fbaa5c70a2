/*
 * Draws a BUTTON theme part with uxtheme functions that are looked up at run time. It falls back
 * to DrawFrameControl when the library or any of its three functions is missing, when the theme
 * cannot be opened, or when the theme draw fails. The loaded module and its function pointers live
 * in one function-local static.
 */
#include "skin/controls/VxThemePainter.h"

#include "base/SystemLibrary.h"

namespace {

using HTHEME_ = HANDLE;
using OpenThemeDataFn = HTHEME_(WINAPI*)(HWND, LPCWSTR);
using CloseThemeDataFn = HRESULT(WINAPI*)(HTHEME_);
using DrawThemeBackgroundFn = HRESULT(WINAPI*)(HTHEME_, HDC, int, int, const RECT*, const RECT*);

struct UxTheme {
    torva::unique_hmodule module;
    OpenThemeDataFn open = nullptr;
    CloseThemeDataFn close = nullptr;
    DrawThemeBackgroundFn draw = nullptr;

    UxTheme() : module(torva::LoadSystemLibrary(L"uxtheme.dll")) {
        open = torva::GetProc<OpenThemeDataFn>(module.get(), "OpenThemeData");
        close = torva::GetProc<CloseThemeDataFn>(module.get(), "CloseThemeData");
        draw = torva::GetProc<DrawThemeBackgroundFn>(module.get(), "DrawThemeBackground");
    }
    bool Usable() const { return open && close && draw; }
};

const UxTheme& Theme() {
    // Built on the first call and reused by every later one, so the library is loaded once.
    static const UxTheme theme;
    return theme;
}

}  // namespace

namespace VxThemePainter {

void DrawButton(HWND hwnd, HDC hdc, int part, int state, UINT frameFlags, RECT& rc) {
    const UxTheme& ux = Theme();
    if (ux.Usable()) {
        if (HTHEME_ theme = ux.open(hwnd, L"BUTTON")) {
            const HRESULT hr = ux.draw(theme, hdc, part, state, &rc, nullptr);
            // The theme handle is closed before the result is checked, so a failed draw closes it
            // too.
            ux.close(theme);
            if (SUCCEEDED(hr))
                return;
        }
    }
    ::DrawFrameControl(hdc, &rc, DFC_BUTTON, frameFlags);
}

}  // namespace VxThemePainter
