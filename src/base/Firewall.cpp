#include "base/Firewall.h"

#include <windows.h>
#include <netfw.h>

#include "base/ComPtr.h"

namespace {

// {304CE942-6E39-40D8-943A-B913C40C9CD4}: the firewall manager.
constexpr CLSID kClsidFwMgr = {0x304CE942, 0x6E39, 0x40D8, {0x94, 0x3A, 0xB9, 0x13, 0xC4, 0x0C, 0x9C, 0xD4}};
// {EC9846B3-2762-4A6B-A214-6ACB603462D2}: an authorized application entry.
constexpr CLSID kClsidFwAuthorizedApplication = {
    0xEC9846B3, 0x2762, 0x4A6B, {0xA2, 0x14, 0x6A, 0xCB, 0x60, 0x34, 0x62, 0xD2}};
constexpr wchar_t kEntryName[] = L"InstallTool";

// The authorized applications of the current profile, or null.
torva::ComPtr<INetFwAuthorizedApplications> OpenAuthorizedApplications() {
    torva::ComPtr<INetFwMgr> manager;
    if (FAILED(::CoCreateInstance(kClsidFwMgr, nullptr, CLSCTX_INPROC_SERVER, __uuidof(INetFwMgr),
                                  manager.put_void())))
        return {};
    torva::ComPtr<INetFwPolicy> policy;
    if (FAILED(manager->get_LocalPolicy(policy.put())) || !policy) return {};
    torva::ComPtr<INetFwProfile> profile;
    if (FAILED(policy->get_CurrentProfile(profile.put())) || !profile) return {};
    torva::ComPtr<INetFwAuthorizedApplications> applications;
    if (FAILED(profile->get_AuthorizedApplications(applications.put())) || !applications) return {};
    return applications;
}

bool IsEnabledEntry(INetFwAuthorizedApplications* applications, BSTR path) {
    torva::ComPtr<INetFwAuthorizedApplication> entry;
    if (FAILED(applications->Item(path, entry.put())) || !entry) return false;
    VARIANT_BOOL enabled = VARIANT_FALSE;
    return SUCCEEDED(entry->get_Enabled(&enabled)) && enabled != VARIANT_FALSE;
}

}  // namespace

void AuthorizeInFirewall(const std::wstring& path) {
    // A thread already in another apartment keeps it; COM is usable there too.
    torva::ComApartment apartment(COINIT_MULTITHREADED);
    if (!apartment.ok() && apartment.hr() != RPC_E_CHANGED_MODE) return;
    auto applications = OpenAuthorizedApplications();
    if (!applications) return;
    torva::UniqueBstr image(path.c_str());
    if (IsEnabledEntry(applications.get(), image.get())) return;  // already authorized

    torva::ComPtr<INetFwAuthorizedApplication> entry;
    if (FAILED(::CoCreateInstance(kClsidFwAuthorizedApplication, nullptr, CLSCTX_INPROC_SERVER,
                                  __uuidof(INetFwAuthorizedApplication), entry.put_void())))
        return;
    torva::UniqueBstr name(kEntryName);
    if (FAILED(entry->put_ProcessImageFileName(image.get())) || FAILED(entry->put_Name(name.get())))
        return;
    applications->Add(entry.get());
}

void RevokeFromFirewall(const std::wstring& path) {
    // A thread already in another apartment keeps it; COM is usable there too.
    torva::ComApartment apartment(COINIT_MULTITHREADED);
    if (!apartment.ok() && apartment.hr() != RPC_E_CHANGED_MODE) return;
    auto applications = OpenAuthorizedApplications();
    if (!applications) return;
    torva::UniqueBstr image(path.c_str());
    if (IsEnabledEntry(applications.get(), image.get())) applications->Remove(image.get());
}
