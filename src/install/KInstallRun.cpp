#include "install/KInstallRun.h"

#include <utility>

#include "base/InstalledProduct.h"
#include "install/KDowloadCallback.h"
#include "install/KMain.h"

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

// Another front end (or the copy that elevated us) is preparing; wait for it
// to finish, or for the run to end. False when the run ended.
bool WaitForOtherFrontEnd(HANDLE quit) {
    for (int i = 0; i < g_timings.nMutexPolls; ++i) {
        if (!InstallPhaseMutexExists())
            return true;
        if (::WaitForSingleObject(quit, g_timings.dwMutexPollMs) == WAIT_OBJECT_0)
            return false;
    }
    return true;
}

}  // namespace

void SetInstallWorkerTimingsForTest(const InstallWorkerTimings& timings) {
    g_timings = timings;
}

KInstallRun::KInstallRun(KInstallRunSettings settings, IInstallRunObserver& observer)
    : m_settings(std::move(settings)),
      m_observer(observer),
      m_hQuitEvent(::CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_hStartEvent(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

KInstallRun::~KInstallRun() {
    Finish();
}

bool KInstallRun::Start() {
    if (m_hThread)
        return false;
    m_hThread.reset(::CreateThread(nullptr, 0, &ThreadProc, this, 0, nullptr));
    return static_cast<bool>(m_hThread);
}

bool KInstallRun::HasEnded() const {
    return m_hThread && ::WaitForSingleObject(m_hThread.get(), 0) == WAIT_OBJECT_0;
}

bool KInstallRun::BeginInstall(const KInstallChoices& choices) {
    if (m_bInstallBegun || HasEnded() || m_cancel.IsSet())
        return false;
    m_choices = choices;
    m_bInstallBegun = true;
    ::SetEvent(m_hStartEvent.get());
    return true;
}

void KInstallRun::Cancel() {
    ++m_nCancel;
    m_cancel.Set();
    ::SetEvent(m_hQuitEvent.get());
}

void KInstallRun::Finish() {
    ::SetEvent(m_hQuitEvent.get());
    if (m_hThread)
        ::WaitForSingleObject(m_hThread.get(), INFINITE);
}

DWORD WINAPI KInstallRun::ThreadProc(LPVOID param) {
    static_cast<KInstallRun*>(param)->Run();
    return 0;
}

void KInstallRun::Run() {
    // Every transfer, probe and pause of this thread ends with the cancel.
    torva::ScopedThreadCancel cancelScope(&m_cancel);
    if (m_settings.fnPrepare)
        m_settings.fnPrepare();
    KDowloadCallback callback(m_observer, &m_nCancel);
    KMain controller;
    controller.SetDownloadCallback(&callback);
    torva::unique_mutex installPhase;

    // Each stage answers whether the run goes on to the next one.
    auto prepare = [&]() -> bool {
        if (!controller.InitEx(m_settings.nCompanyID, m_settings.nTrynoID, m_settings.nFlag)) {
            m_observer.OnPrepareFailed();
            return false;
        }
        if (!m_settings.bFastInstall && !InstallPhaseMutexExists()) {
            installPhase.reset(::CreateMutexW(nullptr, FALSE, kInstallPhaseMutexName));
            if (!controller.RunDetector(KMain::kActionPrepare)) {
                m_observer.OnPrepareFailed();
                return false;
            }
            m_observer.OnReady();
            return true;
        }
        return WaitForOtherFrontEnd(m_hQuitEvent.get());
    };

    auto install = [&]() {
        const HANDLE events[] = {m_hQuitEvent.get(), m_hStartEvent.get()};
        const DWORD which = ::WaitForMultipleObjects(2, events, FALSE, INFINITE);
        if (which != WAIT_OBJECT_0 + 1)
            return;  // quit, or the events are gone
        controller.SetInstallChoices(m_choices);
        m_bInstalling = true;
        controller.RunDetector(KMain::kActionVerify | KMain::kActionInstall);
        m_bInstalling = false;
        torva::SleepUnlessCancelled(g_timings.dwSettleMs);
        // Only the product's traces decide; the packets' own answers do not.
        if (IsProductInstalled()) {
            controller.SetSuccess(true);
            m_observer.OnInstalled();
        } else {
            m_observer.OnInstallFailed();
        }
    };

    if (prepare())
        install();

    controller.Uninit();
    installPhase.reset();
    m_observer.OnFinished();
}
