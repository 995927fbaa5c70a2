/*
 * Builds the element's rectangle at (x, y) axis by axis; std::max keeps a full axis from getting a
 * negative extent when the offered size is negative.
 */
#include "skin/layout/VxSizing.h"

#include <algorithm>

RECT VxSizing::Place(int x, int y, int cx, int cy, SIZE content) const {
    RECT rc = {x, y, x + content.cx, y + content.cy};
    if (width == VxSizeMode::Full) {
        rc.right = std::max(x, x + cx);
    } else if (width == VxSizeMode::Fixed) {
        rc.right = x + nFixedWidth;
    }
    if (height == VxSizeMode::Full) {
        rc.bottom = std::max(y, y + cy);
    } else if (height == VxSizeMode::Fixed) {
        rc.bottom = y + nFixedHeight;
    }
    return rc;
}
