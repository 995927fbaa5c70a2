#pragma once
// The steps of an install that the statistics service hears of: the action
// code of every step report, in one table for the entry, the controller, the
// windows and the tests. The result each carries is named beside it.

namespace reportstep {

// The install controller started: log open, identity published (result 0).
constexpr int kControllerStarted = 0;
// The entry: a front end started (result 0).
constexpr int kStart = 1;
// Elevation: the user refused the administrator prompt, then chose to try
// again, or gave up.
constexpr int kElevationDeclined = 2;
constexpr int kElevationRetry = 3;
constexpr int kElevationRetryDeclined = 4;
// The install needs rights this process lacks: the elevated copy follows.
constexpr int kElevating = 5;
// The installer window initialised (a silent run reports it as well).
constexpr int kWindowShown = 6;
// The install began without fast install (the user's click, the offer, a silent run).
constexpr int kInstallClicked = 7;
// The user confirmed leaving.
constexpr int kUserLeft = 8;
// Configuration loaded and try node matched: the result is the code.
constexpr int kConfigLoaded = 11;
// Each stage of the controller's run: begins (result 0) and ends (its code).
constexpr int kCheckBegin = 20;
constexpr int kCheckEnd = 21;
constexpr int kDownloadBegin = 30;
constexpr int kDownloadEnd = 31;
constexpr int kVerifyBegin = 40;
constexpr int kVerifyEnd = 41;
constexpr int kInstallBegin = 50;
constexpr int kInstallEnd = 51;
// One condition item evaluated on request: begins, ends with its code.
constexpr int kCheckItemBegin = 60;
constexpr int kCheckItemEnd = 61;
// The window's outcome of the install.
constexpr int kInstallSucceeded = 71;
constexpr int kInstallFailed = 72;
// The final report: the controller's (0 installed, 10 not), or the window's
// with result 1 when the product was installed already.
constexpr int kFinal = 100;

}  // namespace reportstep
