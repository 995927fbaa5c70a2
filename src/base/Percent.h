#pragma once

namespace torva {

// Whole per cent of a fraction, truncated. A fraction of k hundredths is
// rarely exact in binary: 0.29 * 100 is 28.999999999999996 in double, and
// x87 code (the i686 build) keeps 0.3 * 100 as 29.999... in extended
// precision. A margin far above that error, and far below a hundredth of a
// per cent, lets k hundredths read as k on every build.
inline int WholePercent(double fraction) {
    return static_cast<int>(fraction * 100 + 1e-7);
}

}  // namespace torva
