#pragma once
// Process-wide groups of radio buttons and image buttons: a map from group
// name to member handles, guarded by the element registry's lock. Members
// join when they load and leave when they are destroyed.

#include <string>
#include <unordered_map>
#include <vector>

#include "skin/core/VxHandle.h"

class VxGroupTable {
public:
    static VxGroupTable& Instance();

    void Join(const std::string& group, VxHandle member);
    void Leave(const std::string& group, VxHandle member);
    // Members of the group, in the order they joined.
    std::vector<VxHandle> Members(const std::string& group) const;
    // Clears the checked bit of every other checked member and asks each to redraw.
    void UncheckOthers(const std::string& group, VxHandle keep) const;

private:
    VxGroupTable() = default;
    std::unordered_map<std::string, std::vector<VxHandle>> m_groups;
};
