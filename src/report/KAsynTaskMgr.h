#pragma once
// Runs each task on a thread of its own, keeps every task until its thread has
// ended, reaps finished ones whenever a task is added, and waits for all at Clear.

#include <memory>
#include <mutex>
#include <set>

#include "report/IAsynTask.h"
#include "report/KAsynTaskItem.h"

class KAsynTaskMgr {
public:
    KAsynTaskMgr() = default;
    virtual ~KAsynTaskMgr();
    KAsynTaskMgr(const KAsynTaskMgr&) = delete;
    KAsynTaskMgr& operator=(const KAsynTaskMgr&) = delete;

    // Sweeps, then starts the task on a new thread; the manager owns it from now on.
    void AddTask(IAsynTask* task);
    // Destroys every item whose thread has ended, releasing its task.
    void Sweep();
    // Waits for every task thread, without a time limit, and releases every task.
    void Clear();

    size_t ItemCount();

private:
    void SweepLocked();

    std::mutex m_lock;
    // Ordered by item address, which is all the order the set needs.
    std::set<std::unique_ptr<KAsynTaskItem>> m_items;
};
