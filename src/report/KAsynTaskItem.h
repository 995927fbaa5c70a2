#pragma once
// One task and the thread that runs it. Destroying the item waits for the
// thread (no time limit) and then releases the task.

#include <windows.h>

#include "base/UniqueAny.h"
#include "report/IAsynTask.h"

class KAsynTaskItem {
public:
    KAsynTaskItem() = default;
    ~KAsynTaskItem();
    KAsynTaskItem(const KAsynTaskItem&) = delete;
    KAsynTaskItem& operator=(const KAsynTaskItem&) = delete;

    // Takes ownership of the task and starts its thread. Returns 0; when the
    // thread cannot be created the task never runs and is released with the item.
    int Start(IAsynTask* task);
    // True while the thread exists and has not ended; never blocks.
    bool IsRunning() const;

    // Thread creation, replaceable so that tests can make it fail. Returns the
    // thread handle or null.
    using ThreadStarter = HANDLE (*)(unsigned(__stdcall* routine)(void*), void* param);
    static void SetThreadStarterForTest(ThreadStarter starter);  // nullptr restores the default

private:
    static unsigned __stdcall ThreadMain(void* param);
    int RunTask();

    torva::unique_thread m_hThread;
    IAsynTask* m_pTask = nullptr;
};
