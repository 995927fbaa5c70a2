#pragma once
// The retry dialog (layout 11007), shown when the user refused the
// administrator prompt: a pointer moves over the prompt's confirm button and
// the user may try again.

#include <windows.h>

#include "skin/host/CVxDialogViewImplEx.h"
#include "skin/host/WndShadowHelper.h"

class KRetryUACDlg : public CVxDialogViewEx {
public:
    static constexpr UINT kLayoutId = 11007;
    // End codes.
    static constexpr int kCancel = 0;
    static constexpr int kRetry = 1;

    KRetryUACDlg();
    ~KRetryUACDlg() override;

protected:
    bool ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void OnAnimationTimer();

    WndShadowHelper m_shadowPainter;
};
