#include "base/KDumpMgr.h"

namespace {

class CsLock {
public:
    explicit CsLock(CRITICAL_SECTION& cs) : m_cs(cs) { ::EnterCriticalSection(&m_cs); }
    ~CsLock() { ::LeaveCriticalSection(&m_cs); }
    CsLock(const CsLock&) = delete;
    CsLock& operator=(const CsLock&) = delete;

private:
    CRITICAL_SECTION& m_cs;
};

}  // namespace

KDumpMgr& KDumpMgr::Instance() {
    static KDumpMgr instance;
    return instance;
}

KDumpMgr::KDumpMgr() {
    ::InitializeCriticalSection(&m_lock);
}

KDumpMgr::~KDumpMgr() {
    {
        CsLock lock(m_lock);
        // Also when there was no previous filter: ours must not outlive this object.
        if (m_bInstalled)
            ::SetUnhandledExceptionFilter(m_pPrevious);
        m_bInstalled = false;
        m_pPrevious = nullptr;
    }
    ::DeleteCriticalSection(&m_lock);
}

void KDumpMgr::InstallFilter() {
    CsLock lock(m_lock);
    // A second install would keep our own filter as "previous" and make it call itself.
    if (m_bInstalled || m_pPrevious)
        return;
    LPTOP_LEVEL_EXCEPTION_FILTER previous = ::SetUnhandledExceptionFilter(&KDumpMgr::Filter);
    m_pPrevious = previous == &KDumpMgr::Filter ? nullptr : previous;
    m_bInstalled = true;
}

LONG WINAPI KDumpMgr::Filter(EXCEPTION_POINTERS* exception) {
    KDumpMgr& self = Instance();
    CsLock lock(self.m_lock);
    if (self.m_pPrevious)
        return self.m_pPrevious(exception);
    return EXCEPTION_CONTINUE_SEARCH;
}
