#pragma once
// Content size of an element for an offered size: from a four-item pos, from
// measured text bounded by the layout parameters, or from the layout
// parameters alone. The text itself is measured by the caller.

#include <windows.h>

#include <functional>

#include "skin/layout/VxLayoutParam.h"
#include "skin/layout/VxPosition.h"

class VxContentSize {
public:
    // Largest bottom of a word-breaking measuring box.
    static constexpr LONG kOpenBottom = 32767;

    // Measures the text in a box (already bounded); returns the raw text size.
    using MeasureText = std::function<SIZE(const RECT& box)>;

    // The measuring box: rcElement, or offered size at its top-left when one
    // is offered; made smaller by the margins; bottom opened for word-breaking
    // text; then width and height replaced and bounded by the parameters.
    static RECT TextBox(const RECT& rcElement, SIZE offered, int xMargin, int yMargin,
                        bool bWordBreak, const VxWin::VxLayoutParam& param);
    // Replaces and bounds a box's extent by the parameters (offered for -2).
    static RECT BoundBox(RECT box, SIZE offered, const VxWin::VxLayoutParam& param);

    // The whole rule. measure is called only when text must be measured.
    static SIZE Compute(const VxPosition& pos, const VxWin::VxLayoutParam& param, SIZE offered,
                        int xMargin, int yMargin, const std::function<SIZE()>& measure);
};
