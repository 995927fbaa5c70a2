#include "report/KAsynTaskMgr.h"

KAsynTaskMgr::~KAsynTaskMgr() {
    Clear();
}

void KAsynTaskMgr::AddTask(IAsynTask* task) {
    if (!task)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_bHeld) {
        try {
            m_held.push_back(task);
        } catch (...) {
            task->Release();  // out of memory: the task is dropped, never leaked
        }
        return;
    }
    SweepLocked();
    StartLocked(task);
}

void KAsynTaskMgr::StartLocked(IAsynTask* task) {
    auto item = std::make_unique<KAsynTaskItem>();
    item->Start(task);
    m_items.insert(std::move(item));
}

void KAsynTaskMgr::Sweep() {
    std::lock_guard<std::mutex> lock(m_lock);
    SweepLocked();
}

void KAsynTaskMgr::SweepLocked() {
    for (auto it = m_items.begin(); it != m_items.end();) {
        if ((*it)->IsRunning())
            ++it;
        else
            it = m_items.erase(it);  // destroys the item and releases its task
    }
}

void KAsynTaskMgr::Hold() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bHeld = true;
}

void KAsynTaskMgr::Resume() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bHeld = false;
    std::vector<IAsynTask*> held;
    held.swap(m_held);
    SweepLocked();
    for (IAsynTask* task : held) StartLocked(task);
}

void KAsynTaskMgr::Clear() {
    Resume();
    std::lock_guard<std::mutex> lock(m_lock);
    // One after the other, in set order; each destruction waits for its thread.
    while (!m_items.empty()) m_items.erase(m_items.begin());
}

size_t KAsynTaskMgr::ItemCount() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_items.size();
}
