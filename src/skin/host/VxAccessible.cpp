/*
 * Exposes a host window's skinned element tree to accessibility clients through IAccessible. A
 * host registers a site for its HWND, and OnGetObject answers WM_GETOBJECT for the client object
 * with a root Node (element 0) marshalled by LresultFromObject. Each Node names one element by
 * VxHandle and resolves it again on every call, so a node whose element has vanished answers
 * E_FAIL. An object's children are the shown, exposed elements gathered by CollectChildren, with
 * real child windows standing in through their system objects. Positive child ids are 1-based
 * indexes into that list; negative ids name any element of the window by handle, matching the
 * events that NotifyElement raises.
 */
#include "skin/host/VxAccessible.h"

#include <oleacc.h>

#include <map>
#include <optional>
#include <vector>

#include "base/ComPtr.h"
#include "base/StringConv.h"
#include "skin/element/CVxDialog.h"
#include "skin/element/CVxWindow.h"
#include "skin/element/VxHandleRegistry.h"
#include "skin/core/VxState.h"
#include "skin/host/VxFocusRing.h"
#include "skin/host/VxNamedWindow.h"
#include "skin/host/VxLayout.h"

namespace VxAccessible {
namespace {

// A single process-wide map from host window to site, filled by Register and emptied by
// Unregister. Nodes look up their site here by HWND on every call instead of keeping a pointer to
// it.
std::map<HWND, IVxAccessibleSite*>& Sites() {
    static std::map<HWND, IVxAccessibleSite*> sites;
    return sites;
}

IVxAccessibleSite* SiteOf(HWND hwnd) {
    // A destroyed window gets no site, even if its entry is still in the map.
    if (!hwnd || !::IsWindow(hwnd))
        return nullptr;
    auto found = Sites().find(hwnd);
    return found == Sites().end() ? nullptr : found->second;
}

bool IsClickable(const CVxWindow* element) {
    return element->IsClickable();
}

struct RoleName {
    const char* name;
    long role;
};

// Names a layout may give in `accrole`. Matching is exact and case-sensitive; an unlisted name
// falls back to the element kind's role.
const RoleName kAccRoles[] = {
    {"button", ROLE_SYSTEM_PUSHBUTTON}, {"link", ROLE_SYSTEM_LINK},
    {"check", ROLE_SYSTEM_CHECKBUTTON}, {"radio", ROLE_SYSTEM_RADIOBUTTON},
    {"text", ROLE_SYSTEM_STATICTEXT},   {"progressbar", ROLE_SYSTEM_PROGRESSBAR},
    {"graphic", ROLE_SYSTEM_GRAPHIC},   {"grouping", ROLE_SYSTEM_GROUPING},
    {"alert", ROLE_SYSTEM_ALERT},       {"list", ROLE_SYSTEM_LIST},
    {"listitem", ROLE_SYSTEM_LISTITEM}, {"pane", ROLE_SYSTEM_PANE},
};

long SystemRole(VxAccRole role) {
    switch (role) {
        case VxAccRole::Grouping:
            return ROLE_SYSTEM_GROUPING;
        case VxAccRole::PushButton:
            return ROLE_SYSTEM_PUSHBUTTON;
        case VxAccRole::Link:
            return ROLE_SYSTEM_LINK;
        case VxAccRole::CheckButton:
            return ROLE_SYSTEM_CHECKBUTTON;
        case VxAccRole::RadioButton:
            return ROLE_SYSTEM_RADIOBUTTON;
        case VxAccRole::StaticText:
            return ROLE_SYSTEM_STATICTEXT;
        case VxAccRole::ProgressBar:
            return ROLE_SYSTEM_PROGRESSBAR;
        case VxAccRole::List:
            return ROLE_SYSTEM_LIST;
        case VxAccRole::ListItem:
            return ROLE_SYSTEM_LISTITEM;
        case VxAccRole::Graphic:
            // Graphic, and any value not listed above, ends up as ROLE_SYSTEM_GRAPHIC.
            break;
    }
    return ROLE_SYSTEM_GRAPHIC;
}

// Text of the visible descendants, in order, for containers that are one button.
void CollectText(const CVxWindow* element, std::wstring& out) {
    // A leaf adds nothing here; only its parent's loop reads its text. Example: a clickable
    // container holding an icon, "Save" and "file" is named "Save file".
    if (!element->IsContainer())
        return;
    const auto* container = static_cast<const CVxDialog*>(element);
    for (size_t i = 0; i < container->ChildCount(); ++i) {
        const CVxWindow* child = container->ChildAt(i);
        if (!child->IsVisible())
            continue;
        // An element's own accessible name wins over its text. Its descendants follow it, depth
        // first.
        std::wstring text = !child->GetAccName().empty() ? child->GetAccName() : child->GetText();
        if (!text.empty()) {
            if (!out.empty())
                out += L' ';
            out += text;
        }
        CollectText(child, out);
    }
}

// An entry of an object's children: an element or a real child window.
struct Entry {
    // Exactly one of the two is set.
    VxHandle element = 0;
    HWND window = nullptr;
};

bool Shown(IVxAccessibleSite& site, const CVxWindow* element) {
    return site.AccFocus().IsShown(element);
}

void CollectChildren(IVxAccessibleSite& site, const CVxDialog* container, std::vector<Entry>& out) {
    // A missing section just adds nothing.
    if (!container)
        return;
    for (size_t i = 0; i < container->ChildCount(); ++i) {
        const CVxWindow* child = container->ChildAt(i);
        if (!Shown(site, child))
            continue;
        // A real window is listed only while it is visible, takes the element's accessible name,
        // and is never searched for elements.
        if (child->HostsRealWindow()) {
            HWND window = child->RealWindow();
            if (window && ::IsWindowVisible(window)) {
                VxNamedWindow::Name(window, child->GetAccName());
                out.push_back(Entry{0, window});
            }
            continue;
        }
        // An exposed child becomes a single entry. An unexposed container is flattened, so its
        // exposed content shows up as children of this object.
        if (IsExposed(child)) {
            out.push_back(Entry{child->GetHandle(), nullptr});
        } else if (child->IsContainer()) {
            CollectChildren(site, static_cast<const CVxDialog*>(child), out);
        }
    }
}

// Children of the element (0: the client, whose children are the sections').
std::vector<Entry> ChildrenOf(IVxAccessibleSite& site, VxHandle handle) {
    std::vector<Entry> entries;
    // Handle 0 is the client: the header, body and footer contents in that order.
    if (handle == 0) {
        const VxLayout& layout = site.AccLayout();
        for (const CVxDialog* section : {layout.Header(), layout.Body(), layout.Footer()})
            CollectChildren(site, section, entries);
        return entries;
    }
    const CVxWindow* element = ResolveHandle(handle);
    // A clickable container is one object: its parts are its name.
    if (element && element->IsContainer() && !IsClickable(element) &&
        !static_cast<const CVxDialog*>(element)->OnlyDrawChild())
        CollectChildren(site, static_cast<const CVxDialog*>(element), entries);
    return entries;
}

// The element belongs to the host's tree (its topmost ancestor is a section).
bool InTree(IVxAccessibleSite& site, const CVxWindow* element) {
    const VxLayout& layout = site.AccLayout();
    const CVxWindow* top = element;
    while (top && top->ParentElement()) top = top->ParentElement();
    return top && (top == layout.Header() || top == layout.Body() || top == layout.Footer());
}

// The exposed object that stands for the element: itself, or the nearest
// exposed ancestor (0: the client).
VxHandle ExposedAncestor(const CVxWindow* element) {
    // Parts of a clickable container are the container.
    VxHandle found = 0;
    // The loop keeps overwriting `found`, so the outermost clickable container wins. Example: a
    // label in a clickable card inside a clickable row reports the row.
    for (const CVxWindow* e = element; e; e = e->ParentElement()) {
        if (IsClickable(e) && e->IsContainer())
            found = e->GetHandle();
    }
    if (found)
        return found;
    // Otherwise the nearest exposed element, starting with the element itself.
    for (const CVxWindow* e = element; e; e = e->ParentElement()) {
        if (IsExposed(e))
            return e->GetHandle();
    }
    return 0;
}

BSTR ToBstr(const std::wstring& text) {
    // Passes the length explicitly instead of relying on a terminator. The BSTR is owned by the
    // caller that receives it.
    return ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// A real child window's client object: the system's, or the window's own
// answer to WM_GETOBJECT (an edit reads as editable text with its value).
HRESULT AccessibleOfWindow(HWND window, IDispatch** out) {
    // OBJID_CLIENT is a negative LONG; the API takes a DWORD.
    return ::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IDispatch,
                                        reinterpret_cast<void**>(out));
}

// One object of the tree: the client (element 0) or an element of it.
class Node final : public IAccessible {
public:
    Node(HWND hwnd, VxHandle element) : m_hWnd(hwnd), m_nElement(element) {
        // Only the root asks the system for its standard client object, which answers for its
        // parent, name, state, location and navigation outside the tree. If that request fails,
        // m_std stays empty and those calls take their fallbacks.
        if (element == 0) {
            ::CreateStdAccessibleObject(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                        reinterpret_cast<void**>(m_std.put()));
        }
    }

    // ---- IUnknown ----
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out)
            return E_POINTER;
        // All three interfaces share one pointer.
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Starts at 1 (see m_nRef), so each `new Node` hands exactly one reference to whoever receives
    // it.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_nRef; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_nRef;
        // The destructor is private, so Release is the only way a node is destroyed.
        if (left == 0)
            delete this;
        return left;
    }

    // ---- IDispatch: not scriptable ----
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count)
            *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    // ---- IAccessible ----
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent)
            return E_POINTER;
        *parent = nullptr;
        IVxAccessibleSite* site = Site();
        if (!site)
            return E_FAIL;
        if (m_nElement == 0)
            return m_std ? m_std->get_accParent(parent) : S_FALSE;
        const CVxWindow* element = Element();
        // An exposed parent of 0, or an element that no longer resolves, makes the parent a fresh
        // root node.
        const VxHandle up = element ? ExposedAncestor(element->ParentElement()) : 0;
        *parent = new Node(m_hWnd, up);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count)
            return E_POINTER;
        IVxAccessibleSite* site = Site();
        if (!site || !Alive())
            return E_FAIL;
        *count = static_cast<long>(ChildrenOf(*site, m_nElement).size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        IVxAccessibleSite* site = Site();
        if (!site || !Alive())
            return E_FAIL;
        if (child.vt != VT_I4)
            return E_INVALIDARG;
        // CHILDID_SELF returns this very node.
        if (child.lVal == CHILDID_SELF)
            return QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
        if (child.lVal < 0) {
            // An element named by its event id: any element of this window.
            const CVxWindow* element = ResolveHandle(static_cast<VxHandle>(-child.lVal));
            // The element must resolve, belong to this site's sections and be contained in this
            // host window, or the id is rejected.
            if (!element || !InTree(*site, element) || element->GetContainerWindow() != m_hWnd)
                return E_INVALIDARG;
            *out = new Node(m_hWnd, element->GetHandle());
            return S_OK;
        }
        const std::vector<Entry> entries = ChildrenOf(*site, m_nElement);
        // Id 0 was handled above, so ids from 1 to size are valid. Example: with 3 entries, id 3
        // gives entries[2] and id 4 gives E_INVALIDARG.
        if (child.lVal > static_cast<long>(entries.size()))
            return E_INVALIDARG;
        const Entry& entry = entries[static_cast<size_t>(child.lVal - 1)];
        if (entry.window)
            return AccessibleOfWindow(entry.window, out);
        *out = new Node(m_hWnd, entry.element);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return Forward(child, name, &IAccessible::get_accName, [&](Node& self) -> HRESULT {
            // The root's name comes from the system object, which reads it from the window.
            if (self.m_nElement == 0)
                return self.m_std ? self.m_std->get_accName(Self(), name) : S_FALSE;
            const std::wstring text = NameOf(self.Element());
            if (text.empty())
                return S_FALSE;
            *name = ToBstr(text);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return Forward(child, value, &IAccessible::get_accValue, [&](Node& self) -> HRESULT {
            const CVxWindow* element = self.Element();
            // Only progress bars have a value: AccValue, or the text when AccValue is empty.
            if (!element || RoleOf(element) != ROLE_SYSTEM_PROGRESSBAR)
                return S_FALSE;
            std::wstring text = element->AccValue();
            if (text.empty())
                text = element->GetText();
            *value = ToBstr(text);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return Forward(child, text, &IAccessible::get_accDescription, [&](Node& self) -> HRESULT {
            const CVxWindow* element = self.Element();
            // The tooltip is the description only when it is not empty and differs from the name,
            // so a screen reader does not say the same words twice.
            if (!element || element->GetToolTip().empty() ||
                element->GetToolTip() == NameOf(element))
                return S_FALSE;
            *text = ToBstr(element->GetToolTip());
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return Forward(child, role, &IAccessible::get_accRole, [&](Node& self) -> HRESULT {
            role->vt = VT_I4;
            // The root reports itself as the client.
            role->lVal = self.m_nElement == 0 ? ROLE_SYSTEM_CLIENT : RoleOf(self.Element());
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return Forward(child, state, &IAccessible::get_accState, [&](Node& self) -> HRESULT {
            // A root without the system object falls through to State, which reports unavailable
            // and invisible because element 0 resolves to nothing.
            if (self.m_nElement == 0 && self.m_std)
                return self.m_std->get_accState(Self(), state);
            state->vt = VT_I4;
            state->lVal = self.State();
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override {
        // Help, help topic and keyboard shortcut are never given.
        if (help)
            *help = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (file)
            *file = nullptr;
        if (topic)
            *topic = 0;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* keys) override {
        if (keys)
            *keys = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (!focus)
            return E_POINTER;
        ::VariantInit(focus);
        IVxAccessibleSite* site = Site();
        if (!site)
            return E_FAIL;
        HWND owner = ::GetFocus();
        // Focus inside a real child window yields that window's object. S_OK stays even when no
        // object can be had, and focus then stays empty.
        if (owner && owner != m_hWnd && ::IsChild(m_hWnd, owner)) {
            IDispatch* window = nullptr;
            if (SUCCEEDED(AccessibleOfWindow(owner, &window))) {
                focus->vt = VT_DISPATCH;
                focus->pdispVal = window;
            }
            return S_OK;
        }
        // Focus belongs to another window, so nothing here has it.
        if (owner != m_hWnd)
            return S_FALSE;
        const CVxWindow* focused = site->AccFocus().Focused();
        const VxHandle handle = focused ? focused->GetHandle() : 0;
        // No focused element, or this node itself: CHILDID_SELF. Any other focused element gets a
        // new node, even one outside this node's subtree.
        if (handle == 0 || handle == m_nElement) {
            focus->vt = VT_I4;
            focus->lVal = CHILDID_SELF;
            return S_OK;
        }
        focus->vt = VT_DISPATCH;
        focus->pdispVal = new Node(m_hWnd, handle);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (selection)
            ::VariantInit(selection);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return Forward(child, action, &IAccessible::get_accDefaultAction,
                       [&](Node& self) -> HRESULT {
                           const std::wstring verb = DefaultActionOf(self.Element());
                           if (verb.empty())
                               return S_FALSE;
                           *action = ToBstr(verb);
                           return S_OK;
                       });
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        Node* target = nullptr;
        ComHolder holder;
        HRESULT hr = Target(child, &target, holder);
        // Target leaves target null for real windows, so they get E_INVALIDARG here.
        if (FAILED(hr) || !target)
            return FAILED(hr) ? hr : E_INVALIDARG;
        IVxAccessibleSite* site = Site();
        CVxWindow* element = target->Element();
        // Only SELFLAG_TAKEFOCUS is supported; other flags give DISP_E_MEMBERNOTFOUND.
        if (!site || !element || !(flags & SELFLAG_TAKEFOCUS))
            return DISP_E_MEMBERNOTFOUND;
        // Focus moves only to an element the focus ring accepts as a tab stop.
        if (!site->AccFocus().IsTabStop(element))
            return E_INVALIDARG;
        site->AccFocus().FocusElement(element);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        if (!left || !top || !width || !height)
            return E_POINTER;
        Node* target = nullptr;
        ComHolder holder;
        HRESULT hr = Target(child, &target, holder);
        if (FAILED(hr))
            return hr;
        if (!target)
            return holder.window ? holder.window->accLocation(left, top, width, height, Self())
                                 : E_INVALIDARG;
        if (target->m_nElement == 0)
            return m_std ? m_std->accLocation(left, top, width, height, Self()) : E_FAIL;
        const CVxWindow* element = target->Element();
        if (!element)
            return E_FAIL;
        // Element rectangles are in client coordinates. Mapping both corners to the screen keeps
        // the width and height.
        RECT rc = element->GetRect();
        ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
        *left = rc.left;
        *top = rc.top;
        *width = rc.right - rc.left;
        *height = rc.bottom - rc.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        if (!end)
            return E_POINTER;
        ::VariantInit(end);
        IVxAccessibleSite* site = Site();
        if (!site || !Alive() || start.vt != VT_I4)
            return E_INVALIDARG;
        // From a child id, only the next and previous siblings by index are supported. Example:
        // with 3 entries, NEXT from 3 gives 4, which is past the end, so S_FALSE; PREVIOUS from 2
        // gives 1.
        if (start.lVal != CHILDID_SELF) {
            if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD)
                return E_INVALIDARG;
            // From a direct child by its index among this object's children.
            const std::vector<Entry> entries = ChildrenOf(*site, m_nElement);
            const long at = start.lVal;
            if (at < 1 || at > static_cast<long>(entries.size()))
                return E_INVALIDARG;
            long next = 0;
            if (direction == NAVDIR_NEXT)
                next = at + 1;
            else if (direction == NAVDIR_PREVIOUS)
                next = at - 1;
            else
                return E_NOTIMPL;
            if (next < 1 || next > static_cast<long>(entries.size()))
                return S_FALSE;
            end->vt = VT_I4;
            end->lVal = next;
            return S_OK;
        }
        // First and last child come straight from this node's own entry list.
        if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) {
            const std::vector<Entry> entries = ChildrenOf(*site, m_nElement);
            if (entries.empty())
                return S_FALSE;
            return EntryVariant(direction == NAVDIR_FIRSTCHILD ? entries.front() : entries.back(),
                                end);
        }
        // Spatial directions are supported only at the root, through the system object.
        if (direction != NAVDIR_NEXT && direction != NAVDIR_PREVIOUS)
            return m_nElement == 0 && m_std ? m_std->accNavigate(direction, start, end) : E_NOTIMPL;
        // The root's siblings are outside the tree, so the system object decides them.
        if (m_nElement == 0)
            return m_std ? m_std->accNavigate(direction, start, end) : S_FALSE;
        const CVxWindow* element = Element();
        if (!element)
            return E_FAIL;
        // Siblings are the children of the nearest exposed ancestor's object, so flattened
        // containers do not break the order.
        const std::vector<Entry> siblings =
            ChildrenOf(*site, ExposedAncestor(element->ParentElement()));
        for (size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i].element != m_nElement)
                continue;
            // At i == 0, i - 1 wraps around to SIZE_MAX, so the bounds test below returns S_FALSE
            // for both ends.
            const size_t next = direction == NAVDIR_NEXT ? i + 1 : i - 1;
            if (next >= siblings.size())
                return S_FALSE;
            return EntryVariant(siblings[next], end);
        }
        // A node missing from its parent's list (hidden, for example) has no siblings.
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
        if (!hit)
            return E_POINTER;
        ::VariantInit(hit);
        IVxAccessibleSite* site = Site();
        if (!site || !Alive())
            return E_FAIL;
        POINT pt{x, y};
        ::ScreenToClient(m_hWnd, &pt);
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        // Points outside the client area answer S_FALSE.
        if (!::PtInRect(&client, pt))
            return S_FALSE;
        // Visible real child windows are tried first. If such a window's object cannot be had, the
        // element hit test below takes over.
        HWND child = ::ChildWindowFromPointEx(m_hWnd, pt, CWP_SKIPINVISIBLE);
        if (child && child != m_hWnd) {
            IDispatch* window = nullptr;
            if (SUCCEEDED(AccessibleOfWindow(child, &window))) {
                hit->vt = VT_DISPATCH;
                hit->pdispVal = window;
                return S_OK;
            }
        }
        const CVxWindow* element = ResolveHandle(site->AccLayout().HitTest(pt.x, pt.y));
        // The hit is tested from the whole client area, so a non-root node can return a node
        // outside itself. A miss, or a hit on this very node, gives CHILDID_SELF.
        const VxHandle handle = element ? ExposedAncestor(element) : 0;
        if (handle == m_nElement || handle == 0) {
            hit->vt = VT_I4;
            hit->lVal = CHILDID_SELF;
            return S_OK;
        }
        hit->vt = VT_DISPATCH;
        hit->pdispVal = new Node(m_hWnd, handle);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        Node* target = nullptr;
        ComHolder holder;
        HRESULT hr = Target(child, &target, holder);
        if (FAILED(hr))
            return hr;
        if (!target)
            return holder.window ? holder.window->accDoDefaultAction(Self()) : E_INVALIDARG;
        const CVxWindow* element = target->Element();
        // Only clickable elements have an action; a disabled one refuses it with E_FAIL.
        if (!element || !IsClickable(element))
            return DISP_E_MEMBERNOTFOUND;
        if (element->IsDisabled())
            return E_FAIL;
        // After the call returns: the click may open a modal window, which
        // must not run inside the caller's call.
        return ::PostMessageW(m_hWnd, kDoDefaultAction, element->GetHandle(), 0) ? S_OK : E_FAIL;
    }
    // Names and values cannot be set from outside.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // Keeps the accessible object of a real child window named by a child id.
    struct ComHolder {
        torva::ComPtr<IAccessible> window;
        torva::ComPtr<Node> node;
    };

    static VARIANT Self() {
        // The child id used when delegating to a system object or to a real window's object.
        VARIANT self;
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        return self;
    }

    IVxAccessibleSite* Site() const { return SiteOf(m_hWnd); }
    // Element 0 is the root and never resolves; Alive stays true for the root and turns false once
    // another element is gone.
    CVxWindow* Element() const { return m_nElement ? ResolveHandle(m_nElement) : nullptr; }
    bool Alive() const { return m_nElement == 0 || Element() != nullptr; }

    // Builds the state from the focus ring and the element's state bits. Example: a shown,
    // enabled, focused and checked check box that wants focus reports FOCUSABLE, FOCUSED and
    // CHECKED.
    long State() {
        const CVxWindow* element = Element();
        IVxAccessibleSite* site = Site();
        if (!element || !site)
            return STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_INVISIBLE;
        VxFocusRing& ring = site->AccFocus();
        long state = 0;
        if (!ring.IsShown(element))
            state |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
        if (element->IsDisabled())
            state |= STATE_SYSTEM_UNAVAILABLE;
        if (VxFocusRing::WantsFocus(element) && !element->IsDisabled())
            state |= STATE_SYSTEM_FOCUSABLE;
        if (ring.Focused() == element)
            state |= STATE_SYSTEM_FOCUSED;
        if (element->GetState() & VxState::kPushed)
            state |= STATE_SYSTEM_PRESSED;
        if (element->GetState() & VxState::kHover)
            state |= STATE_SYSTEM_HOTTRACKED;
        if (element->GetState() & VxState::kChecked)
            state |= STATE_SYSTEM_CHECKED;
        if (RoleOf(element) == ROLE_SYSTEM_LINK)
            state |= STATE_SYSTEM_LINKED;
        // Id 0 never counts as the default, even when no default is set.
        if (element->GetId() != 0 && element->GetId() == ring.DefaultId())
            state |= STATE_SYSTEM_DEFAULT;
        // Roles that take no input are read-only.
        if (RoleOf(element) == ROLE_SYSTEM_STATICTEXT || RoleOf(element) == ROLE_SYSTEM_GRAPHIC ||
            RoleOf(element) == ROLE_SYSTEM_PROGRESSBAR)
            state |= STATE_SYSTEM_READONLY;
        return state;
    }

    // The object a child id names: this one, an element's node (held by
    // `holder`) or a real window's object (in `holder.window`, *target null).
    HRESULT Target(VARIANT child, Node** target, ComHolder& holder) {
        *target = nullptr;
        IVxAccessibleSite* site = Site();
        if (!site || !Alive())
            return E_FAIL;
        if (child.vt != VT_I4)
            return E_INVALIDARG;
        // CHILDID_SELF targets this node without going through get_accChild.
        if (child.lVal == CHILDID_SELF) {
            *target = this;
            return S_OK;
        }
        torva::ComPtr<IDispatch> dispatch;
        // Other ids go through get_accChild, so they are checked against the same range and tree
        // rules.
        HRESULT hr = get_accChild(child, dispatch.put());
        if (FAILED(hr) || !dispatch)
            return FAILED(hr) ? hr : E_INVALIDARG;
        torva::ComPtr<IAccessible> accessible;
        hr = dispatch->QueryInterface(__uuidof(IAccessible),
                                      reinterpret_cast<void**>(accessible.put()));
        if (FAILED(hr))
            return hr;
        // Our own nodes come back as themselves: same window and process.
        if (auto* node = dynamic_cast<Node*>(accessible.get())) {
            *holder.node.put() = node;
            node->AddRef();
            *target = node;
            return S_OK;
        }
        // Any other object belongs to a real window: it is kept in holder.window, and target stays
        // null.
        holder.window = std::move(accessible);
        return S_OK;
    }

    template <typename Out, typename Method, typename Own>
    HRESULT Forward(VARIANT child, Out* out, Method method, Own own) {
        if (!out)
            return E_POINTER;
        InitOut(out);
        Node* target = nullptr;
        ComHolder holder;
        HRESULT hr = Target(child, &target, holder);
        if (FAILED(hr))
            return hr;
        if (!target)
            return holder.window ? (holder.window.get()->*method)(Self(), out) : E_INVALIDARG;
        if (target->m_nElement != 0 && !target->Element())
            return E_FAIL;
        return own(*target);
    }

    // Overloads let Forward initialise BSTR and VARIANT outputs alike.
    static void InitOut(BSTR* out) { *out = nullptr; }
    static void InitOut(VARIANT* out) { ::VariantInit(out); }

    // Turns an entry into a VARIANT: a real window's system object, or a new node that the caller
    // owns.
    HRESULT EntryVariant(const Entry& entry, VARIANT* out) {
        if (entry.window) {
            IDispatch* window = nullptr;
            HRESULT hr = AccessibleOfWindow(entry.window, &window);
            if (FAILED(hr))
                return hr;
            out->vt = VT_DISPATCH;
            out->pdispVal = window;
            return S_OK;
        }
        out->vt = VT_DISPATCH;
        out->pdispVal = new Node(m_hWnd, entry.element);
        return S_OK;
    }

    ~Node() = default;

    // One reference at construction, owned by whoever receives the node.
    ULONG m_nRef = 1;
    HWND m_hWnd;
    VxHandle m_nElement;
    torva::ComPtr<IAccessible> m_std;  // the system's client object, for the root only
};

// LresultFromObject marshals through COM: the window's thread joins an
// apartment at its first request and keeps it.
void EnsureApartment() {
    // One apartment per thread, made at the first request and kept until the thread ends.
    thread_local std::optional<torva::ComApartment> apartment;
    if (!apartment)
        apartment.emplace(COINIT_APARTMENTTHREADED);
}

}  // namespace

void Register(HWND hwnd, IVxAccessibleSite* site) {
    // A null window is ignored. Registering the same window again replaces its site.
    if (hwnd)
        Sites()[hwnd] = site;
}

void Unregister(HWND hwnd) {
    Sites().erase(hwnd);
}

LRESULT OnGetObject(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // Only the low 32 bits of lParam count, read as a signed id. Other object ids and unregistered
    // windows get 0.
    if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT || !SiteOf(hwnd))
        return 0;
    EnsureApartment();
    // LresultFromObject takes its own reference to the node, so Release drops only the one `new`
    // gave.
    Node* root = new Node(hwnd, 0);
    const LRESULT result = ::LresultFromObject(__uuidof(IAccessible), wParam, root);
    root->Release();
    // A negative result is an error code and is turned into 0.
    return result > 0 ? result : 0;
}

void NotifyElement(HWND hwnd, DWORD event, VxHandle element) {
    if (!hwnd || !element)
        return;
    ::NotifyWinEvent(event, hwnd, OBJID_CLIENT, -static_cast<LONG>(element));
}

long RoleOf(const CVxWindow* element) {
    // A null element is the client.
    if (!element)
        return ROLE_SYSTEM_CLIENT;
    const std::string& own = element->GetAccRole();
    // A layout's own `accrole` name comes before the kind's role.
    if (!own.empty()) {
        for (const RoleName& role : kAccRoles) {
            if (own == role.name)
                return role.role;
        }
    }
    return SystemRole(element->AccRole());
}

std::wstring DefaultActionOf(const CVxWindow* element) {
    // Elements that are not clickable have no action.
    if (!element || !IsClickable(element))
        return std::wstring();
    if (RoleOf(element) == ROLE_SYSTEM_LINK)
        return L"Jump";
    // The kind's own role: a check box that says `accrole` still toggles.
    if (element->AccRole() == VxAccRole::CheckButton)
        return (element->GetState() & VxState::kChecked) ? L"Uncheck" : L"Check";
    // Radio and the fallback Press use RoleOf, so an `accrole` can change those verbs.
    if (RoleOf(element) == ROLE_SYSTEM_RADIOBUTTON)
        return L"Select";
    return L"Press";
}

std::wstring NameOf(const CVxWindow* element) {
    // Order of precedence: accessible name, then text, then the gathered text of a clickable or
    // OnlyDrawChild container, then the tooltip.
    if (!element)
        return std::wstring();
    if (!element->GetAccName().empty())
        return element->GetAccName();
    if (!element->GetText().empty())
        return element->GetText();
    std::wstring text;
    if (IsClickable(element) ||
        (element->IsContainer() && static_cast<const CVxDialog*>(element)->OnlyDrawChild()))
        CollectText(element, text);
    if (!text.empty())
        return text;
    return element->GetToolTip();
}

bool IsExposed(const CVxWindow* element) {
    if (!element)
        return false;
    // Anything named, given a role, focusable or clickable is always an object of its own.
    if (!element->GetAccName().empty() || !element->GetAccRole().empty() ||
        VxFocusRing::WantsFocus(element) || IsClickable(element))
        return true;
    const long role = RoleOf(element);
    if (role == ROLE_SYSTEM_PROGRESSBAR || role == ROLE_SYSTEM_LIST)
        return true;
    // Static text needs some text. A list item is exposed even when it has none.
    if (role == ROLE_SYSTEM_STATICTEXT || role == ROLE_SYSTEM_LISTITEM)
        return !element->GetText().empty() || role == ROLE_SYSTEM_LISTITEM;
    if (role == ROLE_SYSTEM_GROUPING)
        return element->GetId() != 0;  // a page or panel the window names
    // Pictures say something only with a tip.
    return !element->GetToolTip().empty();
}

}  // namespace VxAccessible
