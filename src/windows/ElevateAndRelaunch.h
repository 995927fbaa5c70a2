#pragma once
// Relaunching the front end elevated through the shell's "runas" verb when it
// runs without administrator rights at the moment the user starts the install.

#include <string>

#include "base/UniqueAny.h"
#include "install/KInstallOptions.h"

// What the elevation needs from the run that starts it (the window, the
// silent run). Its step reports: reportstep::kElevationDeclined, ...Retry,
// ...RetryDeclined (report/ReportSteps.h).
class IElevationHost {
public:
    virtual ~IElevationHost() = default;
    virtual void ReportStep(int step) = 0;
    // Shows the retry dialog modally; 1 when the user chose to retry.
    virtual int ShowRetryDialog() = 0;
    // The elevated copy runs (`copy`, when the system gave its process): end
    // the main dialog so that it can take over.
    virtual void EndForElevation(torva::unique_process copy) = 0;
};

namespace elevation {
constexpr int kRetryChosen = 1;  // end code of the retry dialog's retry button
}  // namespace elevation

// Starts the elevated copy with the folder and options on its command line;
// true when it was started. A refusal offers the retry dialog as often as the
// user retries; any other failure returns false with nothing shown.
bool ElevateAndRelaunch(const std::wstring& rawCommandLine, const std::wstring& installFolder,
                        const KInstallOptions& options, IElevationHost& host);
