#pragma once
// The firewall permission of the own executable, added at start and removed at
// exit. Every failure is ignored: the install never depends on it.

#include <atomic>
#include <string>

struct INetFwAuthorizedApplications;

// What AuthorizeInFirewall did, so that exactly that can be undone.
enum class FirewallChange {
    kNone,     // nothing: no firewall, a failure, or an entry that was already enabled
    kAdded,    // a new entry for the path
    kEnabled,  // an existing, disabled entry switched on
};

FirewallChange AuthorizeInFirewall(const std::wstring& path);
// Undoes `change` for the path: removes an added entry, switches an enabled
// one off again, leaves everything else alone.
void RevokeFromFirewall(const std::wstring& path, FirewallChange change);

// The own executable's permission for one run: revoked at the end only when
// this run made it, so that a front end that ends at once (a second instance)
// or an entry that existed before the run is left as it was.
class KFirewallPermission {
public:
    explicit KFirewallPermission(std::wstring path) : m_strPath(std::move(path)) {}
    KFirewallPermission(const KFirewallPermission&) = delete;
    KFirewallPermission& operator=(const KFirewallPermission&) = delete;

    void Authorize();  // on any thread, before Revoke
    void Revoke();
    FirewallChange Change() const { return m_change.load(); }

private:
    std::wstring m_strPath;
    std::atomic<FirewallChange> m_change{FirewallChange::kNone};
};

// Tests hand in the authorized applications to work on (not owned, AddRef'd
// per use); null restores the system's firewall.
void SetFirewallApplicationsForTest(INetFwAuthorizedApplications* applications);
