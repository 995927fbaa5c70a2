/*
 * Runs the retry dialog as a modal skinned view with a shadow, whose pointer image a timer
 * animates, and ends it with kCancel or kRetry. WM_INITDIALOG sets the icon and the window title
 * and starts a 30 ms timer. Each tick swaps the pointer to the next of 33 frame skins, and
 * WM_DESTROY stops the timer. The close and cancel elements both end with kCancel, the retry
 * element ends with kRetry, and the minimize element only minimizes the window.
 */
#include "windows/KRetryUACDlg.h"

#include <string>

#include "skin/core/VxNotify.h"
#include "skin/resources/VxString.h"
#include "windows/KWindowIcons.h"

namespace {

constexpr UINT kClose = 1;
constexpr UINT kCancelButton = 2;
constexpr UINT kRetryButton = 3;
constexpr UINT kPointer = 4;
constexpr UINT kMinimize = 5;
constexpr UINT_PTR kAnimationTimer = 100;
constexpr UINT kAnimationPeriodMs = 30;
constexpr unsigned kPointerFrames = 33;
constexpr int kTitleString = 1000;
constexpr int kShadowSize = 12;

// Shared by every retry dialog of the process, so a second one goes on where
// the first stopped.
unsigned g_nAnimationCounter = 0;

}  // namespace

KRetryUACDlg::KRetryUACDlg() : CVxDialogViewEx(kLayoutId) {
    SetPaintOverlay(false);
    SetShadowEnabled(true);
    SetShadowSize(kShadowSize);
    SetShadowPaintHook(&m_shadowPainter);
}

KRetryUACDlg::~KRetryUACDlg() {
    SetShadowPaintHook(nullptr);
}

void KRetryUACDlg::OnAnimationTimer() {
    // The frame is the counter modulo kPointerFrames, so it wraps: a counter of 34 shows frame 1,
    // and the counter itself is incremented only after the skin is set.
    SetElementAttribute(
        kPointer, "skin",
        "retry_dlg_point_pic_" + std::to_string(g_nAnimationCounter % kPointerFrames));
    ++g_nAnimationCounter;
}

bool KRetryUACDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                        LRESULT& result) {
    switch (message) {
        case WM_INITDIALOG: {
            KWindowIcons::SetIcons(hwnd, false, true);
            const wchar_t* title = VxString::Instance().GetString(kTitleString);
            ::SetWindowTextW(hwnd, title ? title : L"");
            ::SetTimer(hwnd, kAnimationTimer, kAnimationPeriodMs, nullptr);
            return false;
        }
        case WM_TIMER:
            // Timers other than the animation timer get default handling.
            if (wParam != kAnimationTimer)
                return false;
            OnAnimationTimer();
            result = 0;
            return true;
        case WM_DESTROY:
            ::KillTimer(hwnd, kAnimationTimer);
            return false;
        case WM_NOTIFY: {
            const auto* notify = reinterpret_cast<const VxNotify*>(lParam);
            if (notify->hdr.code != VxNotifyCode::kCommand)
                return false;
            switch (notify->elementId) {
                case kClose:
                case kCancelButton:
                    EndDialog(kCancel);
                    break;
                case kRetryButton:
                    EndDialog(kRetry);
                    break;
                // Minimizing leaves the dialog and its modal loop running; the notification is
                // still marked handled.
                case kMinimize:
                    ::ShowWindow(hwnd, SW_MINIMIZE);
                    break;
                default:
                    return false;
            }
            result = 0;
            return true;
        }
        default:
            return false;
    }
}
