#pragma once
// Where the user finds things in the installer's windows at 96 DPI: client
// coordinates of layout 11001 (main window), 11006 (offer dialog) and 61002
// (message box), and the colours that tell one page from another.

#include <windows.h>

#include "GuiDriver.h"

namespace geometry {

constexpr int kWidth = 680;
constexpr int kHeight = 476;
constexpr int kSettingsHeight = 105;
constexpr POINT kClose = {656, 22};
constexpr POINT kInstall = {340, 298};
constexpr POINT kDisagree = {80, 436};
constexpr POINT kSettings = {590, 436};
constexpr POINT kPathEdit = {270, 501};
constexpr POINT kConverterBox = {56, 567};
constexpr RECT kPathMessage = {50, 518, 630, 534};  // texts 151 to 155
constexpr RECT kFailureText = {40, 274, 640, 304};  // text 509
constexpr RECT kProgressBar = {50, 315, 630, 318};  // image 206 over its track
// The bar's first stretch, left of where the install button stands (the
// button's lower edge crosses the rest of the bar's rows on the start page).
constexpr RECT kProgressStart = {50, 315, 220, 318};
constexpr COLORREF kTrackColour = RGB(0xE2, 0xE7, 0xEE);
constexpr COLORREF kBarColour = RGB(0x33, 0x70, 0xFC);
constexpr COLORREF kPathErrorColour = RGB(0xE5, 0x48, 0x4D);  // texts 151 to 155
constexpr COLORREF kPanelColour = RGB(0xF5, 0xF7, 0xFA);      // the settings panel
// The start of the progress page's title, blank on the start page.
constexpr RECT kProgressTitle = {50, 264, 220, 290};
constexpr POINT kLeave = {340, 384};              // button 501
constexpr RECT kBannerArt = {400, 30, 660, 200};  // the picture of banners 10 to 12

constexpr int kOfferWidth = 480;
constexpr int kOfferHeight = 360;
constexpr POINT kOfferAgree = {370, 322};
constexpr POINT kOfferGiveUp = {100, 322};

constexpr int kMessageBoxWidth = 380;
constexpr int kMessageBoxHeight = 200;
constexpr POINT kMessageBoxLeft = {185, 162};
constexpr POINT kMessageBoxRight = {305, 162};

// The progress page shows: its bar's first stretch is track or value, where
// the start page is blank white.
inline bool ProgressShown(HWND hwnd) {
    const RECT& rc = kProgressStart;
    const int area = (rc.right - rc.left) * (rc.bottom - rc.top);
    return 2 * (gui::CountColour(hwnd, rc, kTrackColour, 12) +
                gui::CountColour(hwnd, rc, kBarColour, 24)) >=
           area;
}
// The failure page shows: its leave button's blue (beside its label, inside
// its focus cue), where the progress page is white. Ink in kFailureText
// alone would also be the progress page's title.
inline bool FailurePageShown(HWND hwnd) {
    // Its normal, hovered or pressed blue alike.
    const RECT rc = {262, 376, 282, 384};
    return gui::CountColour(hwnd, rc, kBarColour, 70) ==
           (rc.right - rc.left) * (rc.bottom - rc.top);
}
// The settings panel shows a folder's refusal: its red message is painted.
inline bool PathMessageShown(HWND hwnd) {
    return gui::CountColour(hwnd, kPathMessage, kPathErrorColour, 40) > 20;
}

}  // namespace geometry
