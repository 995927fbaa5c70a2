/*
 * Adds this program's executable to the current firewall profile's authorized applications and
 * later undoes only what it changed. AuthorizeInFirewall reports one of three outcomes: it added a
 * new entry, switched on an existing disabled entry, or did nothing. KFirewallPermission keeps
 * that result in an atomic so that Revoke, possibly on another thread, can remove an added entry,
 * switch an enabled one off again, or leave the list alone. Both paths enter a multithreaded COM
 * apartment for their own duration and reach the list through OpenAuthorizedApplications, which
 * tests can replace.
 */
#include "base/Firewall.h"

#include <windows.h>
#include <netfw.h>

#include "base/ComPtr.h"

namespace {

// {304CE942-6E39-40D8-943A-B913C40C9CD4}: the firewall manager.
constexpr CLSID kClsidFwMgr = {
    0x304CE942, 0x6E39, 0x40D8, {0x94, 0x3A, 0xB9, 0x13, 0xC4, 0x0C, 0x9C, 0xD4}};
// {EC9846B3-2762-4A6B-A214-6ACB603462D2}: an authorized application entry.
constexpr CLSID kClsidFwAuthorizedApplication = {
    0xEC9846B3, 0x2762, 0x4A6B, {0xA2, 0x14, 0x6A, 0xCB, 0x60, 0x34, 0x62, 0xD2}};
constexpr wchar_t kEntryName[] = L"InstallTool";

// Not owned: tests set it, and each open takes its own reference.
INetFwAuthorizedApplications* g_testApplications = nullptr;

// The authorized applications of the current profile, or null.
torva::ComPtr<INetFwAuthorizedApplications> OpenAuthorizedApplications() {
    if (g_testApplications) {
        torva::ComPtr<INetFwAuthorizedApplications> fake;
        // The extra reference balances the Release that the returned ComPtr makes when it ends.
        g_testApplications->AddRef();
        *fake.put() = g_testApplications;
        return fake;
    }
    // Walks from the manager to the local policy, the current profile, then its list. Any failure
    // or null step returns an empty pointer.
    torva::ComPtr<INetFwMgr> manager;
    if (FAILED(::CoCreateInstance(kClsidFwMgr, nullptr, CLSCTX_INPROC_SERVER, __uuidof(INetFwMgr),
                                  manager.put_void())))
        return {};
    torva::ComPtr<INetFwPolicy> policy;
    if (FAILED(manager->get_LocalPolicy(policy.put())) || !policy)
        return {};
    torva::ComPtr<INetFwProfile> profile;
    if (FAILED(policy->get_CurrentProfile(profile.put())) || !profile)
        return {};
    torva::ComPtr<INetFwAuthorizedApplications> applications;
    if (FAILED(profile->get_AuthorizedApplications(applications.put())) || !applications)
        return {};
    return applications;
}

// The entry for the path, or null.
torva::ComPtr<INetFwAuthorizedApplication> FindEntry(INetFwAuthorizedApplications* applications,
                                                     BSTR path) {
    torva::ComPtr<INetFwAuthorizedApplication> entry;
    // Item fails when the list has no entry for the path, which counts as not found.
    if (FAILED(applications->Item(path, entry.put())) || !entry)
        return {};
    return entry;
}

bool IsEnabled(INetFwAuthorizedApplication* entry) {
    VARIANT_BOOL enabled = VARIANT_FALSE;
    return SUCCEEDED(entry->get_Enabled(&enabled)) && enabled != VARIANT_FALSE;
}

}  // namespace

FirewallChange AuthorizeInFirewall(const std::wstring& path) {
    // A thread already in another apartment keeps it; COM is usable there too.
    torva::ComApartment apartment(COINIT_MULTITHREADED);
    // RPC_E_CHANGED_MODE means the thread already has another apartment. The guard then calls no
    // CoUninitialize, and COM still works.
    if (!apartment.ok() && apartment.hr() != RPC_E_CHANGED_MODE)
        return FirewallChange::kNone;
    auto applications = OpenAuthorizedApplications();
    if (!applications)
        return FirewallChange::kNone;
    torva::UniqueBstr image(path.c_str());
    if (auto existing = FindEntry(applications.get(), image.get())) {
        if (IsEnabled(existing.get()))
            return FirewallChange::kNone;  // already authorized
        // Someone else's entry: switched on, and only switched off again at the end.
        return SUCCEEDED(existing->put_Enabled(VARIANT_TRUE)) ? FirewallChange::kEnabled
                                                              : FirewallChange::kNone;
    }

    torva::ComPtr<INetFwAuthorizedApplication> entry;
    if (FAILED(::CoCreateInstance(kClsidFwAuthorizedApplication, nullptr, CLSCTX_INPROC_SERVER,
                                  __uuidof(INetFwAuthorizedApplication), entry.put_void())))
        return FirewallChange::kNone;
    torva::UniqueBstr name(kEntryName);
    if (FAILED(entry->put_ProcessImageFileName(image.get())) || FAILED(entry->put_Name(name.get())))
        return FirewallChange::kNone;
    return SUCCEEDED(applications->Add(entry.get())) ? FirewallChange::kAdded
                                                     : FirewallChange::kNone;
}

void RevokeFromFirewall(const std::wstring& path, FirewallChange change) {
    if (change == FirewallChange::kNone)
        return;
    // A thread already in another apartment keeps it; COM is usable there too.
    torva::ComApartment apartment(COINIT_MULTITHREADED);
    if (!apartment.ok() && apartment.hr() != RPC_E_CHANGED_MODE)
        return;
    auto applications = OpenAuthorizedApplications();
    if (!applications)
        return;
    torva::UniqueBstr image(path.c_str());
    auto entry = FindEntry(applications.get(), image.get());
    // An entry that was removed or disabled meanwhile is left as it is.
    if (!entry || !IsEnabled(entry.get()))
        return;
    // Only an entry this program added is deleted. One it merely enabled is switched off, so the
    // other owner keeps its entry.
    if (change == FirewallChange::kAdded)
        applications->Remove(image.get());
    else
        entry->put_Enabled(VARIANT_FALSE);
}

void KFirewallPermission::Authorize() {
    m_change.store(AuthorizeInFirewall(m_strPath));
}

void KFirewallPermission::Revoke() {
    // The exchange clears the record, so a second Revoke finds kNone and changes nothing.
    RevokeFromFirewall(m_strPath, m_change.exchange(FirewallChange::kNone));
}

// Passing null restores the real firewall manager.
void SetFirewallApplicationsForTest(INetFwAuthorizedApplications* applications) {
    g_testApplications = applications;
}
