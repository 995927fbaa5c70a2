#pragma once
// Results of the install controller's steps. Codes of the configuration,
// conditions, downloads and the module loader pass through unchanged.

namespace controller {

constexpr int kOk = 0;
// Result of the final report of a run that did not install the product.
constexpr int kRunFailed = 10;
// No usable try node for the id.
constexpr int kNoTryNode = 150;
// No usable node for the environment check.
constexpr int kNoNodeForCheck = 206;
// The condition item asked for does not exist.
constexpr int kCheckItemMissing = 207;
// A packet's MD5 did not match while verifying.
constexpr int kMd5Mismatch = 251;
// A packet path's macro could not be expanded (or it had none).
constexpr int kPathMacroFailed = 252;
// A packet record is not usable.
constexpr int kUnusablePacket = 253;
// No usable node for downloading or verifying.
constexpr int kNoNodeForDownload = 254;
// A packet's MD5 did not match just before it was to run.
constexpr int kMd5MismatchBeforeRun = 305;
// No usable node for installing.
constexpr int kNoNodeForInstall = 306;
// The run was cancelled before every packet was downloaded or run.
constexpr int kCancelled = 307;

}  // namespace controller
