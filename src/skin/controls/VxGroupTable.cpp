/*
 * Keeps the process-wide table of named groups and their member handles, and each operation holds
 * the handle registry's guard while it reads or changes the map. Join adds a handle at most once.
 * Leave removes it and drops a group that becomes empty. UncheckOthers works from the copy that
 * Members returns, so its redraw messages go out after the guard is released.
 */
#include "skin/controls/VxGroupTable.h"

#include <algorithm>

#include "skin/element/CVxWindow.h"
#include "skin/element/VxHandleRegistry.h"
#include "skin/core/VxState.h"

VxGroupTable& VxGroupTable::Instance() {
    // Never destroyed: elements of process-wide objects may leave during exit.
    static VxGroupTable* table = new VxGroupTable();
    return *table;
}

void VxGroupTable::Join(const std::string& group, VxHandle member) {
    // An empty group name means the element is in no group, so nothing is stored for it.
    if (group.empty())
        return;
    VxHandleRegistry::Guard guard;
    std::vector<VxHandle>& members = m_groups[group];
    // A repeated Join with the same handle leaves a single entry, so one Leave is enough to remove
    // it.
    if (std::find(members.begin(), members.end(), member) == members.end()) {
        members.push_back(member);
    }
}

void VxGroupTable::Leave(const std::string& group, VxHandle member) {
    if (group.empty())
        return;
    VxHandleRegistry::Guard guard;
    auto it = m_groups.find(group);
    if (it == m_groups.end())
        return;
    it->second.erase(std::remove(it->second.begin(), it->second.end(), member), it->second.end());
    if (it->second.empty())
        m_groups.erase(it);
}

std::vector<VxHandle> VxGroupTable::Members(const std::string& group) const {
    VxHandleRegistry::Guard guard;
    auto it = m_groups.find(group);
    return it == m_groups.end() ? std::vector<VxHandle>() : it->second;
}

void VxGroupTable::UncheckOthers(const std::string& group, VxHandle keep) const {
    // Copied first: redrawing sends messages, which must not run under the lock.
    for (VxHandle handle : Members(group)) {
        if (handle == keep)
            continue;
        // A handle whose element is already gone resolves to null and is skipped.
        CVxWindow* member = ResolveHandle(handle);
        if (member && (member->GetState() & VxState::kChecked)) {
            member->ChangeState(0, VxState::kChecked);
            member->Invalidate();
        }
    }
}
