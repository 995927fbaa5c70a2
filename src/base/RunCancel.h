#pragma once
// The cancel of an install run, as every wait of its worker thread sees it.
// The run owns one signal and makes it its worker thread's signal; the
// transfers, the probes and the pauses of that thread ask the thread's signal
// instead of taking it through every call between the run and them.

#include <windows.h>

#include <atomic>

#include "base/UniqueAny.h"

namespace torva {

class KCancelSignal {
public:
    KCancelSignal();
    KCancelSignal(const KCancelSignal&) = delete;
    KCancelSignal& operator=(const KCancelSignal&) = delete;

    // Once set it stays set: a cancelled run never goes on.
    void Set();
    bool IsSet() const { return m_bSet.load(); }
    // Manual-reset event, signalled once set: for waits on other handles too.
    HANDLE Handle() const { return m_hEvent.get(); }

private:
    unique_event m_hEvent;
    std::atomic<bool> m_bSet{false};
};

// Makes `signal` the calling thread's cancel for the scope's life.
class ScopedThreadCancel {
public:
    explicit ScopedThreadCancel(const KCancelSignal* signal);
    ~ScopedThreadCancel();
    ScopedThreadCancel(const ScopedThreadCancel&) = delete;
    ScopedThreadCancel& operator=(const ScopedThreadCancel&) = delete;

private:
    const KCancelSignal* m_pPrevious;
};

// True when the calling thread's run was cancelled; false on a thread without one.
bool ThreadCancelled();
// Waits `ms`; false when the thread's run was cancelled before or meanwhile.
bool SleepUnlessCancelled(DWORD ms);

}  // namespace torva
