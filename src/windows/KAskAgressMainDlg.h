#pragma once
// The offer dialog (layout 11006), shown when the user does not agree: it
// explains the product once more and offers to install after all.

#include <windows.h>

#include "skin/host/CVxDialogViewImplEx.h"

class KAskAgressMainDlg : public CVxDialogViewEx {
public:
    static constexpr UINT kLayoutId = 11006;
    // End codes.
    static constexpr int kClosed = 0;
    static constexpr int kAgree = 2;
    static constexpr int kGiveUp = 3;

    KAskAgressMainDlg();

protected:
    bool ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnDrawOverlay(HDC hdc, HRGN hrgnUpdate) override;
};
