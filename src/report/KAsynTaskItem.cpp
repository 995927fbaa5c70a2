/*
 * Runs one task on its own thread and owns the task until the item is destroyed. Start passes a
 * heap StartRecord to ThreadMain, which calls RunTask and then frees the record on the task
 * thread. The destructor stops the task, waits for the thread and releases the task, in that
 * order.
 */
#include "report/KAsynTaskItem.h"

#include <process.h>

#include <atomic>
#include <new>

namespace {

struct StartRecord {
    KAsynTaskItem* item;
    int (KAsynTaskItem::*routine)();
};

HANDLE StartThread(unsigned(__stdcall* routine)(void*), void* param) {
    // The C runtime's thread start keeps its per-thread state right.
    const uintptr_t handle = ::_beginthreadex(nullptr, 0, routine, param, 0, nullptr);
    return reinterpret_cast<HANDLE>(handle);
}

std::atomic<KAsynTaskItem::ThreadStarter> g_threadStarter{&StartThread};

}  // namespace

// Passing null restores the default starter. The starter is stored atomically and Start reads it
// with an atomic load.
void KAsynTaskItem::SetThreadStarterForTest(ThreadStarter starter) {
    g_threadStarter.store(starter ? starter : &StartThread);
}

unsigned __stdcall KAsynTaskItem::ThreadMain(void* param) {
    auto* record = static_cast<StartRecord*>(param);
    const int result = (record->item->*record->routine)();
    delete record;
    return static_cast<unsigned>(result);
}

int KAsynTaskItem::RunTask() {
    if (m_pTask)
        m_pTask->Run();  // the task's result stays inside the task
    return 0;
}

int KAsynTaskItem::Start(IAsynTask* task) {
    m_pTask = task;
    auto* record = new (std::nothrow) StartRecord{this, &KAsynTaskItem::RunTask};
    HANDLE thread = record ? g_threadStarter.load()(&KAsynTaskItem::ThreadMain, record) : nullptr;
    // On failure m_hThread ends up null, so IsRunning reports false and the destructor skips the
    // wait but still releases the task.
    if (!thread)
        delete record;  // no thread will ever free it
    m_hThread.reset(thread);
    return 0;
}

bool KAsynTaskItem::IsRunning() const {
    if (!m_hThread)
        return false;
    DWORD exitCode = 0;
    return ::GetExitCodeThread(m_hThread.get(), &exitCode) && exitCode == STILL_ACTIVE;
}

KAsynTaskItem::~KAsynTaskItem() {
    if (m_pTask)
        m_pTask->Stop();
    if (IsRunning())
        ::WaitForSingleObject(m_hThread.get(), INFINITE);
    if (m_pTask)
        m_pTask->Release();
    m_pTask = nullptr;
}
