#pragma once
// Exit codes of the front-end process. Only a silent run tells its outcome
// this way (nobody sees its window); an interactive run ends with 0 whatever
// happened, as the user saw the outcome.

namespace exitcode {
constexpr int kOk = 0;                // installed, or the product was installed already
constexpr int kPrepareFailed = 10;    // configuration, conditions or download failed
constexpr int kInstallFailed = 11;    // the packets ran; the product is not found installed
constexpr int kFolderRefused = 12;    // the install folder failed the folder check
constexpr int kElevationFailed = 13;  // no elevated copy started, or it still lacks the rights
constexpr int kAnotherFrontEnd = 14;  // another front end runs; this one did nothing
}  // namespace exitcode
