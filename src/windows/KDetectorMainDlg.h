#pragma once
// The main installer window. For now an empty top-level window that closes with
// its close box; the pages, progress and install flow come with the skin
// framework.

#include <windows.h>

#include <string>

class KSingleInstance;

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
    void OnDestroy();

    int m_nCompanyID;
    int m_nTrynoID;
    int m_nFlag;
    std::wstring m_strCommandLine;
    KSingleInstance* m_pSingleInstance;  // lent by the entry; released when the window goes
    HWND m_hWnd = nullptr;
    bool m_bEnded = false;
    INT_PTR m_nResult = 0;
};
