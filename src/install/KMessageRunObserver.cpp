/*
 * Turns each run event into a window message posted to one window, and drops it while no window is
 * set; a post does not wait for the window, so the worker thread goes straight on.
 */
#include "install/KMessageRunObserver.h"

#include "install/InstallMessages.h"

void KMessageRunObserver::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
    if (m_hWnd)
        ::PostMessageW(m_hWnd, message, wParam, lParam);
}

void KMessageRunObserver::OnDownloadProgress(int percent, int rate) {
    // The percent travels unchanged in wParam and the rate in lParam.
    Post(UM_DOWNLOAD_PROGRESS, static_cast<WPARAM>(percent), static_cast<LPARAM>(rate));
}

void KMessageRunObserver::OnReady() {
    Post(UM_DOWNLOAD_DONE);
}
void KMessageRunObserver::OnPrepareFailed() {
    Post(UM_PREPARE_FAILED);
}
void KMessageRunObserver::OnInstalled() {
    Post(UM_INSTALL_SUCCEEDED);
}
void KMessageRunObserver::OnInstallFailed() {
    Post(UM_INSTALL_FAILED);
}

void KMessageRunObserver::OnFinished() {
    if (m_bTellFinished)
        Post(UM_SILENT_FINISHED);
}
