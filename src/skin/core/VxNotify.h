#pragma once
// Notification records that elements and the host send to the host window's
// owner with WM_NOTIFY, and their codes.

#include <windows.h>

namespace VxNotifyCode {
// A click (released over the pressed element), or Enter/Escape as ids 1/2.
constexpr UINT kCommand = 1;
// A real-window element moved its window (record VxNotifyMove).
constexpr UINT kRealWindowMoved = 2;
constexpr UINT kMouseMove = 3;
// The mouse left the hovered element, or was released outside the pressed one.
constexpr UINT kMouseLeave = 4;
constexpr UINT kTabChanging = 5;
// Element-level mouse report for elements with `notify` (see VxNotifyDetail).
constexpr UINT kElementMouse = 6;
constexpr UINT kLButtonDown = 7;
constexpr UINT kDoubleClick = 8;
constexpr UINT kRButtonDown = 9;
constexpr UINT kTabEvent = 10;
constexpr UINT kSliderChanging = 11;
constexpr UINT kSliderChanged = 12;
constexpr UINT kRButtonClick = 13;
// Sent by an element to the host: redraw the rectangle of VxNotifyRedraw.
constexpr UINT kRedrawRect = 1000;
}  // namespace VxNotifyCode

// `detail` of code kElementMouse.
namespace VxNotifyDetail {
constexpr UINT kMouseOver = 3;
constexpr UINT kMouseLeft = 4;
}  // namespace VxNotifyDetail

// idFrom of codes the host sends by itself.
constexpr UINT_PTR kVxHostNotifyId = static_cast<UINT_PTR>(-1);

struct VxNotify {
    NMHDR hdr;
    UINT elementId;
    // Element name for codes 1 and 8, "wnd" for code 6, empty for key commands.
    const char* elementName;
    UINT detail;
};

// Code kRedrawRect: the rectangle to redraw, in host client coordinates.
struct VxNotifyRedraw {
    NMHDR hdr;
    RECT rc;
};

// Code kRealWindowMoved: the element and its real window's new rectangle.
struct VxNotifyMove {
    NMHDR hdr;
    UINT elementId;
    RECT rc;
};
