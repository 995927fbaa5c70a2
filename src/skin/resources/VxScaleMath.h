#pragma once
// Saturating conversions for DPI scaling: a product that does not fit a
// coordinate becomes the nearest value that does, so that no settings file
// or layout value can make a conversion undefined or a bitmap absurdly large.

#include <cmath>

// Largest magnitude a scaled coordinate or size takes. Far beyond any screen,
// and small enough that adding two of them still fits an int.
constexpr int kVxMaxScaledCoord = 1 << 24;

// `value` truncated toward zero and held inside +-kVxMaxScaledCoord; NaN is 0.
inline int VxSaturateCoord(long double value) {
    if (std::isnan(value))
        return 0;
    if (value >= kVxMaxScaledCoord)
        return kVxMaxScaledCoord;
    if (value <= -kVxMaxScaledCoord)
        return -kVxMaxScaledCoord;
    return static_cast<int>(value);
}

// trunc(scale * v), saturated.
inline int VxScaleTrunc(float scale, int v) {
    return VxSaturateCoord(static_cast<long double>(scale) * v);
}

// ceil(scale * v) (a small tolerance keeps exact products exact), saturated.
inline int VxScaleCeil(float scale, int v) {
    return VxSaturateCoord(std::ceil(static_cast<double>(v) * scale - 1e-6));
}
