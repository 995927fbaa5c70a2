#pragma once
// Line filling for the rich-text objects of "richtext2": items are placed
// left to right and wrap onto a new line when they pass the right edge;
// lines can then be aligned horizontally and the block vertically.

#include <windows.h>

#include <vector>

class VxRichFlow {
public:
    // `lineGap`: extra pixels between lines.
    VxRichFlow(const RECT& rc, int lineGap);

    // Places an item of cx x cy at the current point, wrapping first when it
    // does not fit and the line already holds something. `rc` receives the
    // place and is moved again by Finish, so it must outlive the flow.
    void Place(RECT& rc, int cx, int cy);
    // Moves the current point right by dx, wrapping onto later lines.
    void Advance(int dx);
    // Ends the line; an empty line is `emptyHeight` high.
    void Break(int emptyHeight);
    // Aligns each line (DT_CENTER, DT_RIGHT) and the whole block (DT_VCENTER,
    // DT_BOTTOM) inside the rectangle; items sit on the bottom of their line.
    void Finish(UINT textMode);

    int Bottom() const { return m_nY + m_nLineHeight; }

private:
    struct Line {
        size_t first;  // index of its first item
        size_t end;
        int top;
        int height;
        int width;
    };
    void CloseLine(int emptyHeight);

    RECT m_rc;
    int m_nLineGap;
    int m_nX;
    int m_nY;
    int m_nLineHeight = 0;
    int m_nLastHeight = 0;
    std::vector<RECT*> m_items;
    std::vector<Line> m_lines;
    size_t m_nLineStart = 0;
};
