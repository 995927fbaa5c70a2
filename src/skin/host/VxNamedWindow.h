#pragma once
// A real child window placed by a layout (`realwnd`) has no label window
// beside it for the system's accessible object to take a name from: the label
// is a windowless element. The place-holder's `accname` names it instead: the
// window answers WM_GETOBJECT with the system's object, its name replaced.

#include <windows.h>

#include <string>

namespace VxNamedWindow {

// Names `window` for screen readers from now on (again: the name changes);
// an empty name leaves the window as it is.
void Name(HWND window, const std::wstring& name);

}  // namespace VxNamedWindow
