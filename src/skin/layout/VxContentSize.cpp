/*
 * Sizes each axis from the layout parameters. A non-negative width or height replaces the current
 * or measured extent, kLayoutFillSpace takes the offered extent, and kLayoutWrapContent keeps it;
 * the min and max then bound the result. TextBox and BoundBox give the box the text is measured
 * in, and Compute gives the final size.
 */
#include "skin/layout/VxContentSize.h"

#include <algorithm>

using VxWin::kLayoutFillSpace;
using VxWin::kLayoutWrapContent;
using VxWin::VxLayoutParam;

namespace {

// Max is applied after min, so when low exceeds high, high wins: Bound(50, 100, 80) gives 80.
int Bound(int value, int low, int high) {
    return std::min(std::max(value, low), high);
}

}  // namespace

RECT VxContentSize::BoundBox(RECT box, SIZE offered, const VxLayoutParam& param) {
    int cx = box.right - box.left;
    if (param.Width() >= 0) {
        cx = param.Width();
    } else if (param.Width() == kLayoutFillSpace) {
        cx = offered.cx;
    }
    // Example: a box from 0 to 120 with width -1 (wrap) and max 100 ends with right = 100.
    box.right = box.left + Bound(cx, param.MinWidth(), param.MaxWidth());
    int cy = box.bottom - box.top;
    if (param.Height() >= 0) {
        cy = param.Height();
    } else if (param.Height() == kLayoutFillSpace) {
        cy = offered.cy;
    }
    // The open bottom of word-breaking text stays out of reach of the default maximum.
    const long long bottom =
        static_cast<long long>(box.top) + Bound(cy, param.MinHeight(), param.MaxHeight());
    // Clamped so the 64-bit sum fits in a LONG: with top 100 and a bound height of 2147483647,
    // bottom becomes 0x7FFFFFFF.
    box.bottom = static_cast<LONG>(std::min<long long>(bottom, 0x7FFFFFFF));
    return box;
}

RECT VxContentSize::TextBox(const RECT& rcElement, SIZE offered, int xMargin, int yMargin,
                            bool bWordBreak, const VxLayoutParam& param) {
    RECT box = rcElement;
    // An offered size of 0 by 0 counts as none, and rcElement is used as it is.
    if (offered.cx != 0 || offered.cy != 0) {
        box.right = box.left + offered.cx;
        box.bottom = box.top + offered.cy;
    }
    ::InflateRect(&box, -xMargin, -yMargin);
    if (bWordBreak)
        box.bottom = kOpenBottom;
    return BoundBox(box, offered, param);
}

SIZE VxContentSize::Compute(const VxPosition& pos, const VxLayoutParam& param, SIZE offered,
                            int xMargin, int yMargin, const std::function<SIZE()>& measure) {
    // A four-item pos fixes the size, and no text is measured.
    if (pos.IsRect())
        return pos.RectSize(offered.cx, offered.cy);
    if (param.Width() == kLayoutWrapContent || param.Height() == kLayoutWrapContent) {
        const SIZE text = measure ? measure() : SIZE{0, 0};
        // Margins count on both sides: text of 80 by 16 with margins 4 and 2 gives 88 by 20.
        SIZE size = {text.cx + 2 * xMargin, text.cy + 2 * yMargin};
        if (param.Width() >= 0) {
            size.cx = param.Width();
        } else if (param.Width() == kLayoutFillSpace) {
            size.cx = offered.cx;
        }
        if (param.Height() >= 0) {
            size.cy = param.Height();
        } else if (param.Height() == kLayoutFillSpace) {
            size.cy = offered.cy;
        }
        size.cx = Bound(size.cx, param.MinWidth(), param.MaxWidth());
        size.cy = Bound(size.cy, param.MinHeight(), param.MaxHeight());
        return size;
    }
    // Neither axis wraps content, so the offered size stays unless an exact value replaces it; min
    // and max are not applied on this path.
    SIZE size = offered;
    if (param.Width() >= 0)
        size.cx = param.Width();
    if (param.Height() >= 0)
        size.cy = param.Height();
    return size;
}
