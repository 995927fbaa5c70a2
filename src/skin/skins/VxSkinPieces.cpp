/*
 * Computes which source rectangles of a picture go to which destination rectangles for the picture
 * skins, without drawing anything. Every input is first clamped to the coordinate range so the
 * sums below cannot overflow. Add then drops any piece whose width or height is not positive.
 * Because of this, margins larger than the rectangle simply make pieces vanish.
 */
#include "skin/skins/VxSkinPieces.h"

#include <algorithm>

#include "skin/resources/VxScaleMath.h"

namespace VxSkinPieces {

namespace {

// Skin attributes reach here as any int (they are read as the C runtime reads
// numbers): each value is held to the coordinate range first, as positions
// are, so that no sum or difference below overflows.
int Held(int v) {
    return std::clamp(v, -kVxMaxScaledCoord, kVxMaxScaledCoord);
}
RECT Held(const RECT& rc) {
    return RECT{Held(rc.left), Held(rc.top), Held(rc.right), Held(rc.bottom)};
}
VxPieceLayout Held(const VxPieceLayout& m) {
    VxPieceLayout held = m;
    for (int VxPieceLayout::*field :
         {&VxPieceLayout::nSubWidth, &VxPieceLayout::nLeft, &VxPieceLayout::nTop,
          &VxPieceLayout::nMarginLeft, &VxPieceLayout::nMarginRight, &VxPieceLayout::nMarginTop,
          &VxPieceLayout::nMarginBottom})
        held.*field = Held(m.*field);
    return held;
}

void Add(std::vector<VxPiece>& pieces, VxRectWH dst, VxRectWH src) {
    if (dst.cx <= 0 || dst.cy <= 0 || src.cx <= 0 || src.cy <= 0)
        return;
    pieces.push_back(VxPiece{dst, src});
}
}  // namespace

// Any remainder of the strip is dropped. For example, width 100 with subWidth 30 gives 3, and
// width 20 with subWidth 30 still gives 1.
int FrameCount(int width, int subWidth) {
    if (subWidth <= 0)
        return 1;
    return std::max(1, width / subWidth);
}

// For example, frame 5 of 3 frames wraps to index 2.
int FrameIndex(int frame, int count) {
    if (frame < 0 || count <= 0)
        return 0;
    return frame % count;
}

std::vector<VxPiece> DrawPieces(const VxPieceLayout& layoutIn, int widthIn, int heightIn,
                                const RECT& rcIn, int frame) {
    const VxPieceLayout layout = Held(layoutIn);
    const int width = Held(widthIn);
    const int height = Held(heightIn);
    const RECT rc = Held(rcIn);
    std::vector<VxPiece> pieces;
    const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    const int W = r - l, H = b - t;
    // `g` is the width of one frame, or of the whole picture when there are no frames.
    const int g = layout.nSubWidth != 0 ? layout.nSubWidth : width;
    const int h = height;
    // In frame mode the one piece is copied at its own size to the rectangle's top-left and is not
    // stretched to the rectangle. For example, subWidth 30, width 100 and frame 4 give index 1, so
    // the source starts at x 30.
    if (layout.nSubWidth != 0) {
        const int k = FrameIndex(frame, FrameCount(width, layout.nSubWidth));
        Add(pieces, {l, t, g, h}, {k * layout.nSubWidth, 0, g, h});
        return pieces;
    }
    const int ml = layout.nMarginLeft, mr = layout.nMarginRight;
    const int mt = layout.nMarginTop, mb = layout.nMarginBottom;
    const int sx = layout.nLeft, sy = layout.nTop;

    // The first piece is the left margin or, with no left margin but a top margin, a strip across
    // the full width.
    if (ml > 0) {
        Add(pieces, {l, t, ml, std::min(H, h)}, {sx, sy, ml, H});
    } else if (mt > 0) {
        Add(pieces, {l, t, W, mt}, {sx, sy, W, mt});
    }

    // With a top or bottom margin, the part between them is stretched. Its source is limited to
    // what fits in both the picture and the rectangle.
    if (mt > 0 || mb > 0) {
        Add(pieces, {l + ml, t + mt, W - mr - ml, H - mb - mt},
            {ml + sx, mt + sy, std::min(g, W) - mr - ml, std::min(h, H) - mb - mt});
    } else if (layout.bMiddleTile && width - mr - ml > 0 && W - mr - ml > 0) {
        // Tiles are copied at their native width, and the last partial tile takes what is left.
        // For example, width 40 with margins 5 gives 30-pixel tiles, so a rectangle 100 wide holds
        // three tiles at l+5, l+35 and l+65, and the empty remainder is dropped by Add.
        const int piece = width - mr - ml;
        int remaining = W - mr - ml;
        int x = l + ml;
        while (remaining >= piece) {
            Add(pieces, {x, t, piece, H}, {sx + ml, sy, piece, H});
            x += piece;
            remaining -= piece;
        }
        Add(pieces, {x, t, remaining, H}, {sx + ml, sy, remaining, H});
    } else {
        Add(pieces, {l + ml, t, W - mr - ml, std::min(H, h)},
            {ml + sx, sy, std::min(g, W) - mr - ml, H});
    }

    // The last piece is the right margin, taken from the far edge of the frame or picture, or,
    // without a right margin, a bottom strip across the full width.
    if (mr > 0) {
        Add(pieces, {r - mr, t, mr, std::min(H, h)}, {g - mr, sy, mr, H});
    } else if (mb > 0) {
        Add(pieces, {l, b - mb, W, mb}, {sx, h - mb, W, mb});
    }
    return pieces;
}

// Builds up to three columns of up to three pieces each. The left column comes from sx+frameX, the
// right column from the far edge of the frame, and the middle from the rest. The middle row of
// each column is stretched from srcMidHeight to midHeight. For example, a rectangle 100 by 60 with
// a frame 30 by 20, all margins 5 and no offset gives a centre of 90 by 50 stretched from 20 by
// 10.
std::vector<VxPiece> NineGridPieces(const RECT& rcIn, int frameXIn, int frameWidthIn, int heightIn,
                                    const VxPieceLayout& mIn) {
    const RECT rc = Held(rcIn);
    const int frameX = Held(frameXIn);
    const int frameWidth = Held(frameWidthIn);
    const int height = Held(heightIn);
    const VxPieceLayout m = Held(mIn);
    std::vector<VxPiece> pieces;
    const int x1 = rc.left, y1 = rc.top, x2 = rc.right, y2 = rc.bottom;
    const int ml = m.nMarginLeft, mr = m.nMarginRight, mt = m.nMarginTop, mb = m.nMarginBottom;
    const int sx = m.nLeft, sy = m.nTop;
    const int midHeight = y2 - y1 - mb - mt;
    const int srcMidHeight = height - sy - mb - mt;

    // One column: top corner or edge, bottom corner or edge, and the part between.
    auto column = [&](int dx, int dw, int srcX, int srcW) {
        if (mt > 0)
            Add(pieces, {dx, y1, dw, mt}, {srcX, sy, srcW, mt});
        if (mb > 0)
            Add(pieces, {dx, y2 - mb, dw, mb}, {srcX, height - mb, srcW, mb});
        Add(pieces, {dx, y1 + mt, dw, midHeight}, {srcX, mt + sy, srcW, srcMidHeight});
    };
    if (ml > 0)
        column(x1, ml, sx + frameX, ml);
    if (mr > 0)
        column(x2 - mr, mr, frameX + frameWidth - mr, mr);
    column(x1 + ml, x2 - x1 - mr - ml, sx + frameX + ml, frameWidth - sx - mr - ml);
    return pieces;
}

}  // namespace VxSkinPieces
