#pragma once
// What screen readers see of a skinned window: the host answers WM_GETOBJECT
// (OBJID_CLIENT) with an IAccessible tree made from its element tree, one
// object per shown element that says something (a role, a name, a click),
// real child windows as themselves. The objects only read the element tree
// by window and element handle, so an object that outlives its element or
// window answers with an error instead of touching freed memory.

#include <windows.h>

#include <string>

#include "skin/core/VxHandle.h"

class CVxWindow;
class VxFocusRing;
class VxLayout;

// What the accessible objects need from the host window.
class IVxAccessibleSite {
public:
    virtual ~IVxAccessibleSite() = default;
    virtual HWND AccWindow() const = 0;
    virtual const VxLayout& AccLayout() const = 0;
    virtual VxFocusRing& AccFocus() = 0;
};

namespace VxAccessible {

// The host's private message that runs an element's default action after the
// caller's accessibility call has returned (wParam: element handle).
constexpr UINT kDoDefaultAction = 0x81F9;

// Hosts register their window while it exists; objects find them through it.
void Register(HWND hwnd, IVxAccessibleSite* site);
void Unregister(HWND hwnd);

// WM_GETOBJECT: the client object for OBJID_CLIENT, else 0 (the system's
// default objects answer).
LRESULT OnGetObject(HWND hwnd, WPARAM wParam, LPARAM lParam);

// A win event for an element of the host's client (child id: the element's
// handle, negated); nothing for a null handle.
void NotifyElement(HWND hwnd, DWORD event, VxHandle element);

// ---- the model, also read by tests ----
// MSAA role of the element (kind, or `accrole`).
long RoleOf(const CVxWindow* element);
// The default action's verb ("Press", "Jump", "Check" ...); empty for an
// element that does nothing when clicked.
std::wstring DefaultActionOf(const CVxWindow* element);
// `accname`, else the text, else the text of its children for a clickable
// container, else `tip`.
std::wstring NameOf(const CVxWindow* element);
// Whether the element appears in the tree (a container without name, role or
// id only passes its children on).
bool IsExposed(const CVxWindow* element);

}  // namespace VxAccessible
