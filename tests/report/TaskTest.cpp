// The task manager: one thread per task, lazy sweeping, Clear waiting for
// every thread, and tasks whose thread could not be created.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>

#include "base/UniqueAny.h"
#include "common/TestEnv.h"
#include "report/KAsynTaskEmpty.h"
#include "report/KAsynTaskItem.h"
#include "report/KAsynTaskMgr.h"
#include "report/ReportMgr.h"

namespace {

constexpr DWORD kTestWaitMs = 20000;  // guards against a hang, never expected to elapse

// What happened to one test task, kept outside the task, which is destroyed by Release.
struct TaskLog {
    std::atomic<int> runs{0};
    std::atomic<int> stops{0};
    std::atomic<int> releases{0};
    std::atomic<int> destroyed{0};
    std::atomic<bool> runFinished{false};
    std::atomic<bool> runFinishedAtRelease{false};
    std::atomic<bool> stopBeforeRelease{false};
    std::atomic<DWORD> runThread{0};
    std::atomic<int> releaseOrder{0};
    std::atomic<int> runOrder{0};
};

std::atomic<int> g_sequence{0};

class ProbeTask : public KAsynTaskEmpty {
public:
    // `gate`: when set, Run waits for it; `started` is set when Run begins.
    ProbeTask(TaskLog& log, HANDLE gate = nullptr, HANDLE started = nullptr)
        : m_log(log), m_hGate(gate), m_hStarted(started) {}

    int Run() override {
        m_log.runOrder = ++g_sequence;
        m_log.runThread = ::GetCurrentThreadId();
        ++m_log.runs;
        if (m_hStarted)
            ::SetEvent(m_hStarted);
        if (m_hGate)
            ::WaitForSingleObject(m_hGate, kTestWaitMs);
        m_log.runFinished = true;
        return 259;  // STILL_ACTIVE as a result must not confuse the manager
    }
    int Stop() override {
        ++m_log.stops;
        return 0;
    }
    int Release() override {
        m_log.releaseOrder = ++g_sequence;
        m_log.runFinishedAtRelease = m_log.runFinished.load();
        m_log.stopBeforeRelease = m_log.stops.load() > 0;
        ++m_log.releases;
        return KAsynTaskEmpty::Release();
    }

protected:
    ~ProbeTask() override { ++m_log.destroyed; }

private:
    TaskLog& m_log;
    HANDLE m_hGate;
    HANDLE m_hStarted;
};

torva::unique_event MakeEvent() {
    return torva::unique_event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
}

bool WaitUntil(const std::atomic<int>& value, int expected) {
    for (DWORD waited = 0; waited < kTestWaitMs; waited += 5) {
        if (value.load() >= expected)
            return true;
        ::Sleep(5);
    }
    return false;
}

void WaitForThreadEnd(DWORD threadId) {
    torva::unique_thread thread(::OpenThread(SYNCHRONIZE, FALSE, threadId));
    if (thread)
        ::WaitForSingleObject(thread.get(), kTestWaitMs);
}

HANDLE FailingStarter(unsigned(__stdcall*)(void*), void*) {
    return nullptr;
}

class ThreadStarterGuard {
public:
    explicit ThreadStarterGuard(KAsynTaskItem::ThreadStarter starter) {
        KAsynTaskItem::SetThreadStarterForTest(starter);
    }
    ~ThreadStarterGuard() { KAsynTaskItem::SetThreadStarterForTest(nullptr); }
};

}  // namespace

TEST(AsynTaskEmpty, Defaults) {
    TaskLog log;
    IAsynTask* task = new ProbeTask(log);
    EXPECT_EQ(task->SetParam(42), 0);
    EXPECT_EQ(task->Reserved(), 0);
    EXPECT_EQ(static_cast<KAsynTaskEmpty*>(task)->KAsynTaskEmpty::Run(), 0);
    EXPECT_EQ(static_cast<KAsynTaskEmpty*>(task)->KAsynTaskEmpty::Stop(), 0);
    EXPECT_EQ(task->Release(), 0);
    EXPECT_EQ(log.destroyed, 1);
}

TEST(AsynTaskMgr, RunsTheTaskOnAThreadOfItsOwn) {
    TaskLog log;
    KAsynTaskMgr mgr;
    mgr.AddTask(new ProbeTask(log));
    ASSERT_TRUE(WaitUntil(log.runs, 1));
    EXPECT_NE(log.runThread.load(), ::GetCurrentThreadId());
    mgr.Clear();
    EXPECT_EQ(log.runs, 1);
    EXPECT_EQ(log.releases, 1);
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(mgr.ItemCount(), 0u);
}

TEST(AsynTaskMgr, FinishedItemStaysUntilTheNextAddSweepsIt) {
    TaskLog first, second;
    KAsynTaskMgr mgr;
    mgr.AddTask(new ProbeTask(first));
    ASSERT_TRUE(WaitUntil(first.runs, 1));
    WaitForThreadEnd(first.runThread);

    // Nothing reaps an ended thread until the next task arrives.
    EXPECT_EQ(mgr.ItemCount(), 1u);
    EXPECT_EQ(first.releases, 0);

    mgr.AddTask(new ProbeTask(second));
    EXPECT_EQ(first.releases, 1);
    EXPECT_EQ(first.destroyed, 1);
    ASSERT_TRUE(WaitUntil(second.runs, 1));
    EXPECT_LT(first.releaseOrder, second.runOrder);  // released before the new task ran
    mgr.Clear();
    EXPECT_EQ(second.releases, 1);
}

TEST(AsynTaskItem, IsRunningUntilTheThreadEnds) {
    TaskLog log;
    auto gate = MakeEvent();
    {
        KAsynTaskItem item;
        EXPECT_FALSE(item.IsRunning());  // no thread yet
        item.Start(new ProbeTask(log, gate.get()));
        ASSERT_TRUE(WaitUntil(log.runs, 1));
        EXPECT_TRUE(item.IsRunning());
        ::SetEvent(gate.get());
        WaitForThreadEnd(log.runThread);
        EXPECT_FALSE(item.IsRunning());  // Run's result 259 is not the exit code
        EXPECT_EQ(log.releases, 0);
    }
    EXPECT_EQ(log.stops, 1);
    EXPECT_EQ(log.releases, 1);
}

TEST(AsynTaskMgr, SweepKeepsRunningItems) {
    TaskLog log;
    auto gate = MakeEvent();
    KAsynTaskMgr mgr;
    mgr.AddTask(new ProbeTask(log, gate.get()));
    ASSERT_TRUE(WaitUntil(log.runs, 1));
    mgr.Sweep();
    EXPECT_EQ(mgr.ItemCount(), 1u);
    EXPECT_EQ(log.releases, 0);
    EXPECT_EQ(log.stops, 0);
    ::SetEvent(gate.get());
    mgr.Clear();
    EXPECT_EQ(log.releases, 1);
}

TEST(AsynTaskMgr, ClearWaitsForRunningTasksAndStopsThemFirst) {
    TaskLog a, b;
    auto gate = MakeEvent();
    KAsynTaskMgr mgr;
    mgr.AddTask(new ProbeTask(a, gate.get()));
    mgr.AddTask(new ProbeTask(b, gate.get()));
    ASSERT_TRUE(WaitUntil(a.runs, 1));
    ASSERT_TRUE(WaitUntil(b.runs, 1));

    std::atomic<bool> cleared{false};
    std::thread clearer([&] {
        mgr.Clear();
        cleared = true;
    });
    // Clear calls Stop on the first item before it waits; the tasks are still blocked.
    ASSERT_TRUE(WaitUntil(a.stops, 1) || WaitUntil(b.stops, 1));
    EXPECT_FALSE(cleared);
    ::SetEvent(gate.get());
    clearer.join();
    for (TaskLog* log : {&a, &b}) {
        EXPECT_EQ(log->releases, 1);
        EXPECT_TRUE(log->runFinishedAtRelease);  // released only after Run had ended
        EXPECT_TRUE(log->stopBeforeRelease);
    }
    EXPECT_EQ(mgr.ItemCount(), 0u);
}

TEST(AsynTaskMgr, TwoTasksRunAtTheSameTime) {
    TaskLog a, b;
    auto aStarted = MakeEvent();
    auto bStarted = MakeEvent();
    // Each task's gate is the other's start: they can only both finish when both run at once.
    KAsynTaskMgr mgr;
    mgr.AddTask(new ProbeTask(a, bStarted.get(), aStarted.get()));
    mgr.AddTask(new ProbeTask(b, aStarted.get(), bStarted.get()));
    HANDLE both[] = {aStarted.get(), bStarted.get()};
    EXPECT_EQ(::WaitForMultipleObjects(2, both, TRUE, kTestWaitMs), WAIT_OBJECT_0);
    mgr.Clear();
    EXPECT_NE(a.runThread.load(), b.runThread.load());
}

TEST(AsynTaskMgr, TaskWithoutThreadIsReleasedWithoutRunning) {
    TaskLog log;
    KAsynTaskMgr mgr;
    {
        ThreadStarterGuard failing(&FailingStarter);
        mgr.AddTask(new ProbeTask(log));
    }
    EXPECT_EQ(mgr.ItemCount(), 1u);  // kept, counted as not running
    EXPECT_EQ(log.releases, 0);
    TaskLog next;
    mgr.AddTask(new ProbeTask(next));  // its sweep releases the thread-less task
    EXPECT_EQ(log.releases, 1);
    EXPECT_EQ(log.runs, 0);
    mgr.Clear();
    EXPECT_EQ(next.runs, 1);
}

TEST(AsynTaskMgr, TaskWithoutThreadIsReleasedByClear) {
    TaskLog log;
    KAsynTaskMgr mgr;
    {
        ThreadStarterGuard failing(&FailingStarter);
        mgr.AddTask(new ProbeTask(log));
    }
    mgr.Clear();
    EXPECT_EQ(log.runs, 0);
    EXPECT_EQ(log.releases, 1);
    EXPECT_EQ(log.destroyed, 1);
}

TEST(AsynTaskMgr, DestroyingTheManagerWaitsLikeClear) {
    TaskLog log;
    auto gate = MakeEvent();
    std::thread opener;
    {
        KAsynTaskMgr mgr;
        mgr.AddTask(new ProbeTask(log, gate.get()));
        ASSERT_TRUE(WaitUntil(log.runs, 1));
        opener = std::thread([&] {
            WaitUntil(log.stops, 1);
            ::SetEvent(gate.get());
        });
    }
    opener.join();
    EXPECT_TRUE(log.runFinishedAtRelease);
    EXPECT_EQ(log.releases, 1);
}

// The front end holds its uploads until its window is on the screen: held
// tasks wait without a thread, start at Resume, and are never lost.
TEST(AsynTaskMgr, HeldTasksStartAtResume) {
    TaskLog first, second, afterwards;
    KAsynTaskMgr mgr;
    mgr.Hold();
    mgr.AddTask(new ProbeTask(first));
    mgr.AddTask(new ProbeTask(second));
    // A task that was not held would run within this time.
    EXPECT_FALSE(testenv::WaitUntil([&] { return first.runs > 0 || second.runs > 0; }, 100));
    EXPECT_EQ(first.runs, 0);
    EXPECT_EQ(second.runs, 0);
    EXPECT_EQ(mgr.ItemCount(), 0u) << "a held task has no thread yet";
    mgr.Resume();
    ASSERT_TRUE(WaitUntil(first.runs, 1));
    ASSERT_TRUE(WaitUntil(second.runs, 1));
    mgr.AddTask(new ProbeTask(afterwards));  // no longer held
    ASSERT_TRUE(WaitUntil(afterwards.runs, 1));
    mgr.Clear();
    for (const TaskLog* log : {&first, &second, &afterwards}) EXPECT_EQ(log->destroyed, 1);
}

TEST(AsynTaskMgr, ClearRunsTheHeldTasksBeforeItWaits) {
    TaskLog held;
    {
        KAsynTaskMgr mgr;
        mgr.Hold();
        mgr.AddTask(new ProbeTask(held));
        mgr.Clear();
        EXPECT_EQ(held.runs, 1);
        EXPECT_EQ(held.releases, 1);
    }
    TaskLog atExit;
    {
        KAsynTaskMgr mgr;
        mgr.Hold();
        mgr.AddTask(new ProbeTask(atExit));
    }  // the destructor clears
    EXPECT_EQ(atExit.runs, 1);
    EXPECT_EQ(atExit.destroyed, 1);
}

TEST(ReportMgr, OneInstancePerProcess) {
    KInstallTool::ReportMgr* fromOtherThread = nullptr;
    std::thread([&] { fromOtherThread = &KInstallTool::ReportMgr::Instance(); }).join();
    EXPECT_EQ(&KInstallTool::ReportMgr::Instance(), fromOtherThread);
}
