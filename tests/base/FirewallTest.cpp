// The firewall permission of one run, against authorized applications held by
// the test: what a run added goes at its end, nothing else does.
#include <gtest/gtest.h>
#include <windows.h>
#include <netfw.h>

#include <map>
#include <string>

#include "base/ComPtr.h"
#include "base/Firewall.h"
#include "base/ModulePath.h"

namespace {

// One entry as the collection below hands it out.
class FakeEntry final : public INetFwAuthorizedApplication {
public:
    // Keeps a pointer to the flag stored in the collection's map, so get_Enabled and put_Enabled
    // read and write that map entry directly. The entry must outlive this object.
    explicit FakeEntry(bool* enabled) : m_pEnabled(enabled) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        // Answers only for IUnknown, IDispatch and its own interface, adding a reference on each
        // success as COM requires.
        if (iid == IID_IUnknown || iid == IID_IDispatch ||
            iid == __uuidof(INetFwAuthorizedApplication)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_nRefs; }
    // Starts at one reference, for the caller of Item. The last Release deletes the object, so it
    // must be created with new.
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_nRefs;
        if (left == 0)
            delete this;
        return left;
    }
    // Only the enabled flag is used here; every other member reports E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_Name(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Name(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ProcessImageFileName(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ProcessImageFileName(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_IpVersion(NET_FW_IP_VERSION*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_IpVersion(NET_FW_IP_VERSION) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Scope(NET_FW_SCOPE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Scope(NET_FW_SCOPE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RemoteAddresses(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RemoteAddresses(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* enabled) override {
        *enabled = *m_pEnabled ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL enabled) override {
        *m_pEnabled = enabled != VARIANT_FALSE;
        return S_OK;
    }

private:
    ULONG m_nRefs = 1;
    bool* m_pEnabled;
};

// Entries by image path: path -> enabled.
class FakeApplications final : public INetFwAuthorizedApplications {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IDispatch ||
            iid == __uuidof(INetFwAuthorizedApplications)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Owned by the test: the count only guards against a release too many.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_nRefs; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_nRefs; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override {
        *count = static_cast<LONG>(m_entries.size());
        return S_OK;
    }
    // Reads the image path from the given application. A failed read or a null path is refused
    // with E_INVALIDARG and leaves the map unchanged.
    HRESULT STDMETHODCALLTYPE Add(INetFwAuthorizedApplication* app) override {
        BSTR image = nullptr;
        if (FAILED(app->get_ProcessImageFileName(&image)) || !image)
            return E_INVALIDARG;
        // The system's firewall enables what it is given.
        m_entries[image] = true;
        ::SysFreeString(image);
        // Counts successful adds only, so a test can prove that nothing was added.
        ++m_nAdds;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Remove(BSTR image) override {
        // Counted before the lookup, so removing an absent path still shows in the count.
        ++m_nRemoves;
        return m_entries.erase(image) ? S_OK : E_INVALIDARG;
    }
    // Looks up by image path and hands out a new FakeEntry bound to the map's flag. A missing path
    // gives null and the Win32 not-found code.
    HRESULT STDMETHODCALLTYPE Item(BSTR image, INetFwAuthorizedApplication** app) override {
        auto found = m_entries.find(image);
        if (found == m_entries.end()) {
            *app = nullptr;
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        }
        *app = new FakeEntry(&found->second);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown**) override { return E_NOTIMPL; }

    // Keyed by image path, holding the enabled flag. Tests fill and inspect it directly.
    std::map<std::wstring, bool> m_entries;
    int m_nAdds = 0;
    int m_nRemoves = 0;
    // Starts at one for the test's own ownership; TearDown expects it back at one.
    ULONG m_nRefs = 1;
};

class FirewallTest : public ::testing::Test {
protected:
    // Routes the firewall code to this fake collection for the length of each test.
    void SetUp() override { SetFirewallApplicationsForTest(&m_apps); }
    void TearDown() override {
        // Unhooked before the count is checked, so the hook holds nothing when the count is
        // compared.
        SetFirewallApplicationsForTest(nullptr);
        EXPECT_EQ(m_apps.m_nRefs, 1u) << "every use released the collection";
    }
    FakeApplications m_apps;
    // This program's own path is the image path every case authorizes.
    const std::wstring m_strPath = torva::GetOwnExePath();
};

TEST_F(FirewallTest, OnlyWhatThisRunChangedIsUndone) {
    const struct {
        const char* name;
        bool bExistsBefore;
        bool bEnabledBefore;
        bool bAuthorizes;  // false: a second front end that ends at once
        // What Change must report after the run: kAdded for a new entry, kEnabled for a disabled
        // entry switched on, kNone when nothing was done.
        FirewallChange change;
        bool bExistsAfter;
        bool bEnabledAfter;
    } cases[] = {
        {"no entry: added, then removed", false, false, true, FirewallChange::kAdded, false, false},
        {"enabled entry: left alone", true, true, true, FirewallChange::kNone, true, true},
        {"disabled entry: switched on, then off", true, false, true, FirewallChange::kEnabled, true,
         false},
        {"second front end: the first one's entry stays", true, true, false, FirewallChange::kNone,
         true, true},
    };
    // The cases share one fixture, so the map and the remove count are reset before each one, and
    // the starting entry is seeded as the case says.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_apps.m_entries.clear();
        m_apps.m_nRemoves = 0;
        if (c.bExistsBefore)
            m_apps.m_entries[m_strPath] = c.bEnabledBefore;

        KFirewallPermission permission(m_strPath);
        // In the last case Authorize is never called, so the permission records no change and
        // Revoke must leave the existing entry alone.
        if (c.bAuthorizes) {
            permission.Authorize();
            ASSERT_EQ(m_apps.m_entries.count(m_strPath), 1u) << "authorized during the run";
            EXPECT_TRUE(m_apps.m_entries[m_strPath]);
        }
        EXPECT_EQ(permission.Change(), c.change);
        // The table shows what Revoke undoes. An added entry is removed. An entry that was
        // switched on is turned off again. An entry found enabled stays as it was.
        permission.Revoke();
        EXPECT_EQ(m_apps.m_entries.count(m_strPath), c.bExistsAfter ? 1u : 0u);
        if (c.bExistsAfter) {
            EXPECT_EQ(m_apps.m_entries[m_strPath], c.bEnabledAfter);
        }
        permission.Revoke();  // a second revoke changes nothing
        EXPECT_EQ(m_apps.m_entries.count(m_strPath), c.bExistsAfter ? 1u : 0u);
    }
}

// The free functions: undoing needs to be told what was done.
TEST_F(FirewallTest, RevokeWithoutAChangeRemovesNothing) {
    m_apps.m_entries[m_strPath] = true;
    // Told kNone, RevokeFromFirewall must not call Remove, even though an entry exists for the
    // path.
    RevokeFromFirewall(m_strPath, FirewallChange::kNone);
    EXPECT_EQ(m_apps.m_nRemoves, 0);
    // An entry that is already enabled is neither added again nor reported as a change.
    EXPECT_EQ(AuthorizeInFirewall(m_strPath), FirewallChange::kNone);
    EXPECT_EQ(m_apps.m_nAdds, 0);
}

}  // namespace
