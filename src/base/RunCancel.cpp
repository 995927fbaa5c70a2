/*
 * Keeps a per-thread pointer to a cancel signal. ScopedThreadCancel installs it and restores the
 * previous one, so scopes nest. ThreadCancelled and SleepUnlessCancelled read it.
 */
#include "base/RunCancel.h"

namespace torva {
namespace {

thread_local const KCancelSignal* t_pSignal = nullptr;

}  // namespace

KCancelSignal::KCancelSignal() : m_hEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

void KCancelSignal::Set() {
    // The flag is set before the event, so a waiter woken by the event also sees IsSet true.
    m_bSet = true;
    ::SetEvent(m_hEvent.get());
}

ScopedThreadCancel::ScopedThreadCancel(const KCancelSignal* signal) : m_pPrevious(t_pSignal) {
    t_pSignal = signal;
}

ScopedThreadCancel::~ScopedThreadCancel() {
    t_pSignal = m_pPrevious;
}

bool ThreadCancelled() {
    return t_pSignal && t_pSignal->IsSet();
}

bool SleepUnlessCancelled(DWORD ms) {
    if (!t_pSignal) {
        ::Sleep(ms);
        return true;
    }
    if (t_pSignal->IsSet())
        return false;
    return ::WaitForSingleObject(t_pSignal->Handle(), ms) == WAIT_TIMEOUT;
}

}  // namespace torva
