/*
 * Moves a text rectangle up by amounts that grow with k: bottom-aligned text by 2k+2, other text
 * that is not vertically centred by 3k+3.
 */
#include "skin/render/VxTextRectFix.h"

RECT VxTextRectFix::Apply(RECT rc, UINT textMode, int k, int h, bool bAutoFix) {
    if (textMode & DT_BOTTOM) {
        const int topBefore = rc.top;
        ::OffsetRect(&rc, 0, -(2 * k + 2));
        if (bAutoFix) {
            // With k = 6 and h = 12, the rectangle is kept at least 34 pixels tall, and its bottom
            // at least 21 pixels below the top it had before the shift.
            if (rc.bottom - rc.top < h + 3 * k + 4)
                rc.bottom = rc.top + h + 3 * k + 4;
            if (rc.bottom - h - k - 3 < topBefore)
                rc.bottom = topBefore + h + k + 3;
        }
    } else if (!(textMode & DT_VCENTER)) {
        ::OffsetRect(&rc, 0, -(3 * k + 3));
    }
    return rc;
}
