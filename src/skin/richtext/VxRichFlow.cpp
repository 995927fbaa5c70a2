/*
 * Place hands out rectangles left to right and records a pointer to each one. CloseLine records
 * the items of a line with its top and height, then moves down by that height plus the gap. Finish
 * closes any open line and moves the recorded rectangles to align them, so every RECT given to
 * Place must live until Finish.
 */
#include "skin/richtext/VxRichFlow.h"

#include <algorithm>

#include "skin/resources/VxScaleMath.h"

VxRichFlow::VxRichFlow(const RECT& rc, int lineGap)
    : m_rc(rc), m_nLineGap(lineGap), m_nX(rc.left), m_nY(rc.top) {}

void VxRichFlow::Place(RECT& rc, int cx, int cy) {
    // Wraps only when the current point is past the left edge, so an item wider than the whole
    // rectangle gets a line to itself instead of wrapping again and again.
    if (m_nX + cx > m_rc.right && m_nX > m_rc.left)
        CloseLine(0);
    rc = RECT{m_nX, m_nY, m_nX + cx, m_nY + cy};
    m_items.push_back(&rc);
    m_nX += cx;
    m_nLineHeight = std::max(m_nLineHeight, cy);
}

void VxRichFlow::Advance(int dx) {
    const long long x = static_cast<long long>(m_nX) + dx;
    const long long width = static_cast<long long>(m_rc.right) - m_rc.left;
    if (x <= m_rc.right || width <= 0) {
        m_nX = VxSaturateCoord(x);
        return;
    }
    // The lines passed are counted, not walked: a large offset in a narrow
    // control passes billions of them.
    const long long lines = (x - m_rc.right + width - 1) / width;
    CloseLine(m_nLastHeight);
    if (lines > 1) {
        // Lines that hold only the offset are as high as the line before;
        // they hold no items, so one record stands for all of them.
        const long long skipped = lines - 2;
        m_nY =
            VxSaturateCoord(m_nY + skipped * (static_cast<long long>(m_nLastHeight) + m_nLineGap));
        CloseLine(m_nLastHeight);
    }
    m_nX = VxSaturateCoord(x - lines * width);
}

void VxRichFlow::Break(int emptyHeight) {
    CloseLine(emptyHeight);
}

void VxRichFlow::CloseLine(int emptyHeight) {
    // A line with items is as high as its tallest item. An empty line takes emptyHeight when that
    // is larger, so a break on an empty line still moves down.
    const int height =
        m_items.size() > m_nLineStart ? m_nLineHeight : std::max(m_nLineHeight, emptyHeight);
    m_lines.push_back(Line{m_nLineStart, m_items.size(), m_nY, height, m_nX - m_rc.left});
    m_nLastHeight = height;
    m_nLineStart = m_items.size();
    m_nY += height + m_nLineGap;
    m_nX = m_rc.left;
    m_nLineHeight = 0;
}

void VxRichFlow::Finish(UINT textMode) {
    if (m_items.size() > m_nLineStart || m_nX > m_rc.left)
        CloseLine(0);
    const int width = m_rc.right - m_rc.left;
    int bottom = m_rc.top;
    for (const Line& line : m_lines) {
        int lineWidth = 0;
        for (size_t i = line.first; i < line.end; ++i)
            lineWidth = std::max(lineWidth, static_cast<int>(m_items[i]->right - m_rc.left));
        int dx = 0;
        if (textMode & DT_CENTER) {
            dx = (width - lineWidth) / 2;
        } else if (textMode & DT_RIGHT) {
            dx = width - lineWidth;
        }
        for (size_t i = line.first; i < line.end; ++i) {
            // Each item drops to the bottom of its line. A negative dx, from a line wider than the
            // rectangle, is clamped to 0, so the overflow stays on the right.
            RECT& rc = *m_items[i];
            ::OffsetRect(&rc, std::max(dx, 0), line.height - (rc.bottom - rc.top));
        }
        bottom = line.top + line.height;
    }
    int dy = 0;
    const int space = m_rc.bottom - bottom;
    if (textMode & DT_VCENTER) {
        dy = space / 2;
    } else if (textMode & DT_BOTTOM) {
        dy = space;
    }
    if (dy > 0) {
        for (RECT* rc : m_items) ::OffsetRect(rc, 0, dy);
    }
}
