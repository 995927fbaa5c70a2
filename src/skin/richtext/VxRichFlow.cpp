#include "skin/richtext/VxRichFlow.h"

#include <algorithm>

VxRichFlow::VxRichFlow(const RECT& rc, int lineGap)
    : m_rc(rc), m_nLineGap(lineGap), m_nX(rc.left), m_nY(rc.top) {}

void VxRichFlow::Place(RECT& rc, int cx, int cy) {
    if (m_nX + cx > m_rc.right && m_nX > m_rc.left)
        CloseLine(0);
    rc = RECT{m_nX, m_nY, m_nX + cx, m_nY + cy};
    m_items.push_back(&rc);
    m_nX += cx;
    m_nLineHeight = std::max(m_nLineHeight, cy);
}

void VxRichFlow::Advance(int dx) {
    m_nX += dx;
    const int width = m_rc.right - m_rc.left;
    while (m_nX > m_rc.right && width > 0) {
        const int over = m_nX - m_rc.right;
        // A line that holds only the offset is as high as the line before.
        CloseLine(m_nLastHeight);
        m_nX = m_rc.left + over;
    }
}

void VxRichFlow::Break(int emptyHeight) {
    CloseLine(emptyHeight);
}

void VxRichFlow::CloseLine(int emptyHeight) {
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
