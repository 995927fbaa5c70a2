/*
 * Tries the elevated start until it succeeds, fails for a reason other than refusal, or the user
 * stops retrying; the program path and parameters are built once and reused on each attempt.
 */
#include "windows/ElevateAndRelaunch.h"

#include <windows.h>

#include <utility>

#include "base/ModulePath.h"
#include "report/ReportSteps.h"
#include "windows/IElevationShell.h"

bool ElevateAndRelaunch(const std::wstring& rawCommandLine, const std::wstring& installFolder,
                        const KInstallOptions& options, IElevationHost& host) {
    const std::wstring parameters = options.ToElevatedCommandLine(rawCommandLine, installFolder);
    const std::wstring program = torva::GetOwnExePath();
    IElevationShell& shell = GetElevationShell();
    for (;;) {
        torva::unique_process copy;
        const DWORD error = shell.RunElevated(program, parameters, &copy);
        if (error == ERROR_SUCCESS) {
            // The copy's process goes to the host, which ends this run's dialog.
            host.EndForElevation(std::move(copy));
            return true;
        }
        if (error != ERROR_CANCELLED)
            return false;
        // A refusal reports Declined, then either RetryDeclined or Retry.
        host.ReportStep(reportstep::kElevationDeclined);
        if (host.ShowRetryDialog() != elevation::kRetryChosen) {
            host.ReportStep(reportstep::kElevationRetryDeclined);
            return false;
        }
        host.ReportStep(reportstep::kElevationRetry);
    }
}
