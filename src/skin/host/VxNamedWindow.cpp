/*
 * Gives a window an accessible name for screen readers by subclassing it. Name stores the name in
 * a map keyed by window handle and installs NamedProc. When WM_GETOBJECT asks for the client
 * object, NamedProc builds the system's standard accessible object and wraps it in a NamedObject.
 * That wrapper answers the name for the object itself and forwards every other question to the
 * standard object. On WM_NCDESTROY the subclass is removed and the map entry erased, so a later
 * window that reuses the handle starts unnamed.
 */
#include "skin/host/VxNamedWindow.h"

#include <commctrl.h>
#include <oleacc.h>

#include <map>
#include <string>
#include <utility>

#include "base/ComPtr.h"

namespace VxNamedWindow {
namespace {

// Name installs the subclass with this id and NamedProc removes it with the same id; the two must
// match.
constexpr UINT_PTR kSubclassId = 0x5641;  // "VA"

// Each use defines one interface method that passes its arguments unchanged to the wrapped object
// and returns that object's result.
#define VX_FORWARD(method, params, args)               \
    HRESULT STDMETHODCALLTYPE method params override { \
        return m_inner->method args;                   \
    }

// The system's object of the window with another name for itself; every
// other question goes to the system's object.
class NamedObject final : public IAccessible {
public:
    // The name is a copy taken when the object is built, so the object keeps it even if Name later
    // changes the map entry.
    NamedObject(torva::ComPtr<IAccessible> inner, std::wstring name)
        : m_inner(std::move(inner)), m_strName(std::move(name)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out)
            return E_POINTER;
        // The wrapper answers for its own interfaces, so a caller that asks for IAccessible again
        // still reaches the replaced name. Other interface ids go to the inner object.
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return m_inner->QueryInterface(riid, out);  // the window's IOleWindow, IEnumVARIANT
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ::InterlockedIncrement(&m_nRefs); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG refs = ::InterlockedDecrement(&m_nRefs);
        // Deleting this also releases the inner object through its ComPtr member.
        if (refs == 0)
            delete this;
        return static_cast<ULONG>(refs);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // Only a VT_I4 query for CHILDID_SELF gets the replaced name; names of children and other
        // variant kinds come from the system object.
        if (child.vt != VT_I4 || child.lVal != CHILDID_SELF)
            return m_inner->get_accName(child, name);
        if (!name)
            return E_INVALIDARG;
        *name = ::SysAllocStringLen(m_strName.data(), static_cast<UINT>(m_strName.size()));
        // A null BSTR means the allocation failed. On success the caller owns the string and frees
        // it.
        return *name ? S_OK : E_OUTOFMEMORY;
    }

    VX_FORWARD(GetTypeInfoCount, (UINT * count), (count))
    VX_FORWARD(GetTypeInfo, (UINT index, LCID lcid, ITypeInfo** info), (index, lcid, info))
    VX_FORWARD(GetIDsOfNames, (REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids),
               (riid, names, count, lcid, ids))
    VX_FORWARD(Invoke,
               (DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                EXCEPINFO* excep, UINT* arg),
               (id, riid, lcid, flags, params, result, excep, arg))
    VX_FORWARD(get_accParent, (IDispatch * *parent), (parent))
    VX_FORWARD(get_accChildCount, (long* count), (count))
    VX_FORWARD(get_accChild, (VARIANT child, IDispatch** out), (child, out))
    VX_FORWARD(get_accValue, (VARIANT child, BSTR* value), (child, value))
    VX_FORWARD(get_accDescription, (VARIANT child, BSTR* text), (child, text))
    VX_FORWARD(get_accRole, (VARIANT child, VARIANT* role), (child, role))
    VX_FORWARD(get_accState, (VARIANT child, VARIANT* state), (child, state))
    VX_FORWARD(get_accHelp, (VARIANT child, BSTR* help), (child, help))
    VX_FORWARD(get_accHelpTopic, (BSTR * file, VARIANT child, long* topic), (file, child, topic))
    VX_FORWARD(get_accKeyboardShortcut, (VARIANT child, BSTR* keys), (child, keys))
    VX_FORWARD(get_accFocus, (VARIANT * focus), (focus))
    VX_FORWARD(get_accSelection, (VARIANT * selection), (selection))
    VX_FORWARD(get_accDefaultAction, (VARIANT child, BSTR* action), (child, action))
    VX_FORWARD(accSelect, (long flags, VARIANT child), (flags, child))
    VX_FORWARD(accLocation, (long* x, long* y, long* cx, long* cy, VARIANT child),
               (x, y, cx, cy, child))
    VX_FORWARD(accNavigate, (long dir, VARIANT start, VARIANT* end), (dir, start, end))
    VX_FORWARD(accHitTest, (long x, long y, VARIANT* child), (x, y, child))
    VX_FORWARD(accDoDefaultAction, (VARIANT child), (child))
    VX_FORWARD(put_accName, (VARIANT child, BSTR name), (child, name))
    VX_FORWARD(put_accValue, (VARIANT child, BSTR value), (child, value))

private:
    torva::ComPtr<IAccessible> m_inner;
    std::wstring m_strName;
    // Starts at 1 for the creator's reference, which NamedProc drops after LresultFromObject has
    // taken its own.
    LONG m_nRefs = 1;
};

#undef VX_FORWARD

// The names by window, read and written on the windows' thread.
std::map<HWND, std::wstring>& Names() {
    static std::map<HWND, std::wstring> names;
    return names;
}

LRESULT CALLBACK NamedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR) {
    // The cast compares only the low 32 bits of lParam, so the negative OBJID_CLIENT matches
    // whether or not lParam was sign-extended.
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
        torva::ComPtr<IAccessible> inner;
        const auto found = Names().find(hwnd);
        if (found != Names().end() &&
            SUCCEEDED(::CreateStdAccessibleObject(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                                  inner.put_void()))) {
            auto* named = new NamedObject(std::move(inner), found->second);
            // LresultFromObject takes its own reference, so after the Release below the object
            // lives only as long as the client holds it.
            const LRESULT result = ::LresultFromObject(__uuidof(IAccessible), wParam, named);
            named->Release();
            // A result that is not positive is an error. The message then falls through to
            // DefSubclassProc and the window answers with its default, unnamed object.
            if (result > 0)
                return result;
        }
    } else if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(hwnd, NamedProc, kSubclassId);
        Names().erase(hwnd);
    }
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

void Name(HWND window, const std::wstring& name) {
    // An empty name does not remove an earlier one; the window keeps whatever name it already had.
    if (!window || name.empty())
        return;
    // Subclassing again with the same procedure and id only updates it.
    if (::SetWindowSubclass(window, NamedProc, kSubclassId, 0))
        Names()[window] = name;
}

}  // namespace VxNamedWindow
