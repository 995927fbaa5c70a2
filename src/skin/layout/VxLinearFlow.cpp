/*
 * Computes child positions along a row or column, one child at a time. Next derives a child's
 * top-left corner from the layout rectangle, or from the previous child's rectangle and margins,
 * and Placed must be called with the child's final rectangle before the next Next, since that is
 * the only state carried between children.
 */
#include "skin/layout/VxLinearFlow.h"

VxLinearFlow::VxLinearFlow(const RECT& rcLayout, int orientation, bool bReverse, int space)
    : m_rcLayout(rcLayout), m_nOrientation(orientation), m_bReverse(bReverse), m_nSpace(space) {}

POINT VxLinearFlow::Next(const VxWin::VxMargins& margins, SIZE size) const {
    POINT pt = {};
    if (m_nOrientation == kRow) {
        pt.y = m_rcLayout.top + margins.nTop;
        if (!m_bReverse) {
            // Forward rows start after the previous child's right edge, its right margin and the
            // spacing; e.g. previous right 100, right margin 4, space 6 and left margin 2 give x
            // 112.
            const int start = m_bHasPrevious ? m_rcPrevious.right + m_prevMargins.nRight + m_nSpace
                                             : m_rcLayout.left;
            pt.x = start + margins.nLeft;
        } else {
            const int start = m_bHasPrevious ? m_rcPrevious.left - m_nSpace - m_prevMargins.nLeft
                                             : m_rcLayout.right;
            pt.x = start - margins.nRight - size.cx;
        }
    } else {
        pt.x = m_rcLayout.left + margins.nLeft;
        if (!m_bReverse) {
            const int start = m_bHasPrevious
                                  ? m_rcPrevious.bottom + m_prevMargins.nBottom + m_nSpace
                                  : m_rcLayout.top;
            pt.y = start + margins.nTop;
        } else {
            const int start = m_bHasPrevious ? m_rcPrevious.top - m_nSpace - m_prevMargins.nTop
                                             : m_rcLayout.bottom;
            pt.y = start - margins.nBottom - size.cy;
        }
    }
    return pt;
}

void VxLinearFlow::Placed(const RECT& rcPlaced, const VxWin::VxMargins& margins) {
    m_bHasPrevious = true;
    m_rcPrevious = rcPlaced;
    m_prevMargins = margins;
}
