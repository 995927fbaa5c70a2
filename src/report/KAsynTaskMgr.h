#pragma once
// Runs each task on a thread of its own, keeps every task until its thread has
// ended, reaps finished ones whenever a task is added, and waits for all at Clear.
// While held, added tasks wait in order and start at Resume (or Clear).

#include <memory>
#include <mutex>
#include <set>
#include <vector>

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
    // Starts every held task, then waits for every task thread, without a time
    // limit, and releases every task.
    void Clear();
    // From now on, added tasks wait instead of starting (the front end holds
    // its uploads until its window is on the screen).
    void Hold();
    // Starts the waiting tasks in the order they came; added tasks start at once again.
    void Resume();

    size_t ItemCount();

private:
    void SweepLocked();
    void StartLocked(IAsynTask* task);

    std::mutex m_lock;
    // Ordered by item address, which is all the order the set needs.
    std::set<std::unique_ptr<KAsynTaskItem>> m_items;
    bool m_bHeld = false;
    std::vector<IAsynTask*> m_held;  // owned; started or released, never dropped
};
