/*
 * Runs a WQL query against the local ROOT\CIMV2 namespace and collects one text property from each
 * returned object. WmiQueryTexts goes in order through COM setup, locator creation, connection,
 * proxy security and the query, and returns the still-empty list at the first failure. It then
 * pulls objects one at a time until maxObjects are read or the enumerator ends. ScopedVariant
 * clears each property value after it is copied out, and WmiQueryFirstText is the same call
 * limited to one object.
 */
#include "report/WmiQuery.h"

#include <objbase.h>
#include <oleauto.h>
#include <wbemcli.h>
#include <windows.h>

#include "base/ComPtr.h"

namespace torva {

namespace {

// The WMI locator class; defined here so that no GUID library has to be linked.
constexpr CLSID kClsidWbemLocator = {
    0x4590f811, 0x1d3a, 0x11d0, {0x89, 0x1f, 0x00, 0xaa, 0x00, 0x4b, 0x2e, 0x24}};

// Owner of a VARIANT filled by IWbemClassObject::Get.
class ScopedVariant {
public:
    // VariantInit sets the type to VT_EMPTY, so the destructor's VariantClear has nothing to free
    // when Get never filled the value.
    ScopedVariant() noexcept { ::VariantInit(&m_var); }
    ~ScopedVariant() { ::VariantClear(&m_var); }
    // Copying is removed because two owners would clear the same contents twice.
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
    VARIANT* get() noexcept { return &m_var; }

private:
    VARIANT m_var;
};

}  // namespace

std::vector<std::wstring> WmiQueryTexts(const wchar_t* wql, const wchar_t* property,
                                        size_t maxObjects) {
    std::vector<std::wstring> values;
    // A null query, a null property name or a limit of zero returns an empty list without touching
    // COM.
    if (!wql || !property || maxObjects == 0)
        return values;

    // A thread already in another apartment keeps it; COM is usable there too.
    ComApartment apartment(COINIT_MULTITHREADED);
    // RPC_E_CHANGED_MODE means the thread already belongs to another apartment model; the query
    // then goes on in that apartment instead of giving up.
    if (!apartment.ok() && apartment.hr() != RPC_E_CHANGED_MODE)
        return values;

    ComPtr<IWbemLocator> locator;
    if (FAILED(::CoCreateInstance(kClsidWbemLocator, nullptr, CLSCTX_INPROC_SERVER,
                                  __uuidof(IWbemLocator), locator.put_void()))) {
        return values;
    }
    ComPtr<IWbemServices> services;
    UniqueBstr nameSpace(L"ROOT\\CIMV2");
    if (FAILED(locator->ConnectServer(nameSpace.get(), nullptr, nullptr, nullptr, 0, nullptr,
                                      nullptr, services.put()))) {
        return values;
    }
    // Sets authentication at call level and impersonation level on the services proxy before any
    // query goes through it.
    if (FAILED(::CoSetProxyBlanket(services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                                   RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr,
                                   EOAC_NONE))) {
        return values;
    }

    UniqueBstr language(L"WQL");
    UniqueBstr query(wql);
    ComPtr<IEnumWbemClassObject> enumerator;
    // The forward-only, return-immediately flags give an enumerator that is walked once, with
    // objects handed over as Next asks for them.
    if (FAILED(services->ExecQuery(language.get(), query.get(),
                                   WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                                   enumerator.put()))) {
        return values;
    }

    while (values.size() < maxObjects) {
        ComPtr<IWbemClassObject> object;
        ULONG returned = 0;
        // WBEM_INFINITE makes each Next wait for an object or the end; asking for one object,
        // returned is 0 at the end of the results.
        const HRESULT hr = enumerator->Next(WBEM_INFINITE, 1, object.put(), &returned);
        if (FAILED(hr) || returned == 0 || !object)
            break;
        // A missing or non-text property keeps its place as an empty value, so
        // that "the first object" stays the first object.
        ScopedVariant value;
        const bool isText = SUCCEEDED(object->Get(property, 0, value.get(), nullptr, nullptr)) &&
                            value.get()->vt == VT_BSTR && value.get()->bstrVal;
        if (isText) {
            // The length comes from SysStringLen, so a BSTR with embedded zero characters is
            // copied whole.
            values.emplace_back(value.get()->bstrVal, ::SysStringLen(value.get()->bstrVal));
        } else {
            values.emplace_back();
        }
    }
    return values;
}

std::wstring WmiQueryFirstText(const wchar_t* wql, const wchar_t* property) {
    std::vector<std::wstring> values = WmiQueryTexts(wql, property, 1);
    // An empty string stands both for no object and for an object whose property was missing or
    // not text.
    return values.empty() ? std::wstring() : values.front();
}

}  // namespace torva
