#pragma once

namespace torva {

// Whole per cent of a fraction, truncated. The product is rounded to a double
// before truncation: x87 code (the i686 build) keeps it in extended precision,
// where 0.3 * 100 is 29.999... and would read as 29.
inline int WholePercent(double fraction) {
    volatile double product = fraction * 100;
    return static_cast<int>(product);
}

}  // namespace torva
