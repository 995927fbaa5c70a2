#pragma once
// Result codes of the install configuration and of condition evaluation. They
// are carried unchanged into the step reports, so their values are fixed.

#include <cstdint>

namespace configcode {

// ---- loading the configuration ----
constexpr int32_t kOk = 0;              // loaded / the condition holds
constexpr int32_t kNotFetched = 50;     // transfer failed, status not 200 or empty body
constexpr int32_t kBadDocument = 100;   // not a well-formed configuration document
constexpr int32_t kDecodedEmpty = 101;  // the body decoded (Base64, RSA) to nothing

// ---- evaluating conditions ----
constexpr int32_t kConditionFalse = 200;   // evaluated; the condition does not hold
constexpr int32_t kNotLoaded = 201;        // no configuration loaded, or no expression given
constexpr int32_t kMalformed = 202;        // the reduced expression is malformed
constexpr int32_t kBadCharacter = 204;     // a character outside "&|~()" and the digits
constexpr int32_t kNoConditionItem = 207;  // no condition item of the requested number

// ---- uninstall interval ----
constexpr int32_t kUninstallTooRecent = 352;  // the last uninstall is fewer days ago than required

}  // namespace configcode
