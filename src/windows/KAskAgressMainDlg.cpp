/*
 * A modal dialog that ends with kClosed on every close route (WM_CLOSE, the system menu's close,
 * the close element) and with kAgree or kGiveUp from its two buttons. The privacy link opens the
 * statement and leaves the dialog open. It draws the shared frame over its client area.
 */
#include "windows/KAskAgressMainDlg.h"

#include "skin/core/VxNotify.h"
#include "windows/KAgreementLinks.h"
#include "windows/KFramePainter.h"

namespace {
// Ids of the layout's elements as they arrive in VxNotify::elementId.
constexpr UINT kClose = 1;
constexpr UINT kPrivacyLink = 100;
constexpr UINT kAgreeButton = 101;
constexpr UINT kGiveUpButton = 102;
}  // namespace

KAskAgressMainDlg::KAskAgressMainDlg() : CVxDialogViewEx(kLayoutId) {
    SetPaintOverlay(true);
}

void KAskAgressMainDlg::OnDrawOverlay(HDC hdc, HRGN) {
    RECT rcClient;
    ::GetClientRect(GetHwnd(), &rcClient);
    KFramePainter::DrawFrame(hdc, rcClient);
}

bool KAskAgressMainDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT& result) {
    switch (message) {
        case WM_CLOSE:
            EndDialog(kClosed);
            result = 0;
            return true;
        case WM_SYSCOMMAND:
            // The system uses the low four bits of the command, so they are masked off; other
            // system commands go to default handling.
            if ((wParam & 0xFFF0) != SC_CLOSE)
                return false;
            EndDialog(kClosed);
            result = 0;
            return true;
        case WM_NOTIFY: {
            const auto* notify = reinterpret_cast<const VxNotify*>(lParam);
            if (notify->hdr.code != VxNotifyCode::kCommand)
                return false;
            switch (notify->elementId) {
                case kClose:
                    EndDialog(kClosed);
                    break;
                case kPrivacyLink:
                    KAgreementLinks::OpenAgreementLink(KAgreementLinks::Link::Privacy);
                    break;
                case kAgreeButton:
                    EndDialog(kAgree);
                    break;
                case kGiveUpButton:
                    EndDialog(kGiveUp);
                    break;
                // Unknown elements are left to the host.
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
