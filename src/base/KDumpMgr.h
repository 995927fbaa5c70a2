#pragma once
// The process's crash filter: installed first thing at start-up, it hands every
// unhandled exception to the filter that was installed before it.

#include <windows.h>

class KDumpMgr {
public:
    static KDumpMgr& Instance();

    // Installs Filter as the top-level exception filter unless it is already
    // installed, keeping the filter it replaces.
    void InstallFilter();

    // The top-level filter: the previous filter's answer, or
    // EXCEPTION_CONTINUE_SEARCH so that the system's default handling follows.
    static LONG WINAPI Filter(EXCEPTION_POINTERS* exception);

    KDumpMgr(const KDumpMgr&) = delete;
    KDumpMgr& operator=(const KDumpMgr&) = delete;

private:
    KDumpMgr();
    ~KDumpMgr();  // at process exit: puts the previous filter back

    CRITICAL_SECTION m_lock;
    LPTOP_LEVEL_EXCEPTION_FILTER m_pPrevious = nullptr;
    bool m_bInstalled = false;
};
