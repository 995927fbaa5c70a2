#pragma once
// The main installer window, in its interim form: a plain window that drives the
// install worker (prepare on open, install on the user's go, start the product
// on success) with a status line and an Install button. The skinned pages,
// agreement and settings replace it when the skin framework lands.

#include <windows.h>

#include <memory>
#include <string>

#include "base/UniqueAny.h"
#include "report/KInstallToolReport.h"

class KSingleInstance;
struct KInstallWorkerState;

class KDetectorMainDlg {
public:
    KDetectorMainDlg(int companyId, int trynoId, int flag, const wchar_t* commandLine,
                     KSingleInstance* singleInstance);
    ~KDetectorMainDlg();
    KDetectorMainDlg(const KDetectorMainDlg&) = delete;
    KDetectorMainDlg& operator=(const KDetectorMainDlg&) = delete;

    // Shows the window and runs its message loop until it is destroyed; returns
    // the end code (0 when closed by the user).
    INT_PTR DoModal();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCreate();
    void OnDestroy();
    void StartInstall();
    void SetStatus(const wchar_t* text);
    int ElapsedMs() const;

    int m_nCompanyID;
    int m_nTrynoID;
    int m_nFlag;
    std::wstring m_strCommandLine;
    KSingleInstance* m_pSingleInstance;  // lent by the entry; released when the window goes
    HWND m_hWnd = nullptr;
    HWND m_hStatus = nullptr;
    HWND m_hInstallButton = nullptr;
    bool m_bEnded = false;
    bool m_bFastInstall = false;
    INT_PTR m_nResult = 0;
    long long m_nCreatedMs = 0;
    KInstallTool::KInstallToolReport m_report;
    std::unique_ptr<KInstallWorkerState> m_pWorkerState;
    torva::unique_event m_hQuitEvent;
    torva::unique_event m_hStartEvent;
    torva::unique_thread m_hWorker;
};
