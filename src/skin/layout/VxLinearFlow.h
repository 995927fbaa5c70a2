#pragma once
// The arithmetic of a linear layout: where the next child of a row or column
// goes, given where the previous one ended up. Children are neither wrapped
// nor shrunk.

#include <windows.h>

#include "skin/layout/VxLayoutParam.h"

class VxLinearFlow {
public:
    static constexpr int kRow = 0;
    static constexpr int kColumn = 1;

    VxLinearFlow(const RECT& rcLayout, int orientation, bool bReverse, int space);

    // Orientations other than row and column leave children where they are.
    bool Arranges() const { return m_nOrientation == kRow || m_nOrientation == kColumn; }
    // Top-left corner for the next child of that size and margins.
    POINT Next(const VxWin::VxMargins& margins, SIZE size) const;
    // Records where that child was finally placed.
    void Placed(const RECT& rcPlaced, const VxWin::VxMargins& margins);

private:
    RECT m_rcLayout;
    int m_nOrientation;
    bool m_bReverse;
    int m_nSpace;
    bool m_bHasPrevious = false;
    RECT m_rcPrevious = {};
    VxWin::VxMargins m_prevMargins;
};
