#include "install/InstallWorker.h"

#include "install/InstallMessages.h"
#include "base/InstalledProduct.h"
#include "install/KDowloadCallback.h"
#include "install/KMain.h"
#include "base/UniqueAny.h"

const wchar_t kInstallPhaseMutexName[] = L"{5A1C3E77-9B2D-4e61-8F04-2C6B9D1E7A35}";

namespace {

InstallWorkerTimings g_timings;

// Creates the mutex by name to learn whether it is there; lets go of it at once.
bool InstallPhaseMutexExists() {
    torva::unique_mutex probe(::CreateMutexW(nullptr, FALSE, kInstallPhaseMutexName));
    const DWORD error = ::GetLastError();
    // A mutex made by a front end with other rights may refuse us: it is there all the same.
    return error == ERROR_ALREADY_EXISTS || (!probe && error == ERROR_ACCESS_DENIED);
}

void Post(const KInstallWorkerState& state, UINT message) {
    ::PostMessageW(state.hWnd, message, 0, 0);
}

// Step 4: another front end (or the copy that elevated us) is preparing; wait
// for it to finish, or for the window to go. False when the window went.
bool WaitForOtherFrontEnd(const KInstallWorkerState& state) {
    for (int i = 0; i < g_timings.nMutexPolls; ++i) {
        if (!InstallPhaseMutexExists()) return true;
        if (::WaitForSingleObject(state.hQuitEvent, g_timings.dwMutexPollMs) == WAIT_OBJECT_0)
            return false;
    }
    return true;
}

}  // namespace

void SetInstallWorkerTimingsForTest(const InstallWorkerTimings& timings) { g_timings = timings; }

void RunInstallWorker(KInstallWorkerState& state) {
    if (state.fnPrepare)
        state.fnPrepare();
    KDowloadCallback callback(state.hWnd, UM_DOWNLOAD_PROGRESS, &state.nCancel);
    KMain controller;
    controller.SetDownloadCallback(&callback);
    torva::unique_mutex installPhase;

    // Each stage answers whether the run goes on to the next one.
    auto prepare = [&]() -> bool {
        if (!controller.InitEx(state.nCompanyID, state.nTrynoID, state.nFlag)) {
            Post(state, UM_PREPARE_FAILED);
            return false;
        }
        if (!state.bFastInstall && !InstallPhaseMutexExists()) {
            installPhase.reset(::CreateMutexW(nullptr, FALSE, kInstallPhaseMutexName));
            if (!controller.RunDetector(KMain::kActionPrepare)) {
                Post(state, UM_PREPARE_FAILED);
                return false;
            }
            Post(state, UM_DOWNLOAD_DONE);
            return true;
        }
        return WaitForOtherFrontEnd(state);
    };

    auto install = [&]() {
        const HANDLE events[] = {state.hQuitEvent, state.hStartEvent};
        const DWORD which = ::WaitForMultipleObjects(2, events, FALSE, INFINITE);
        if (which != WAIT_OBJECT_0 + 1) return;  // quit, or the events are gone
        controller.SetInstallChoices(state.strInstallPath, state.strInstallParams,
                                     state.nAssociate != 0, state.nAssociateConverter != 0,
                                     state.nAssociateEbook != 0);
        controller.RunDetector(KMain::kActionVerify | KMain::kActionInstall);
        ::Sleep(g_timings.dwSettleMs);
        // Only the product's traces decide; the packets' own answers do not.
        if (IsProductInstalled()) {
            controller.SetSuccess(true);
            Post(state, UM_INSTALL_SUCCEEDED);
        } else {
            Post(state, UM_INSTALL_FAILED);
        }
    };

    if (prepare()) install();

    controller.Uninit();
    if (state.bSilent) Post(state, UM_SILENT_FINISHED);
    installPhase.reset();
}

DWORD WINAPI InstallWorkerThreadProc(LPVOID param) {
    RunInstallWorker(*static_cast<KInstallWorkerState*>(param));
    return 0;
}
