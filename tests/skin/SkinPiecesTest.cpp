// Piece arithmetic of the png skin: where each part of the picture goes for
// frame, margin and nine-part draws.

#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <vector>

#include "skin/resources/VxScaleMath.h"
#include "skin/skins/VxSkinPieces.h"

namespace {

// Equal only when position and size all match; the tests use it on both the destination and the
// source rectangle of a piece.
bool Same(const VxRectWH& a, const VxRectWH& b) {
    return a.x == b.x && a.y == b.y && a.cx == b.cx && a.cy == b.cy;
}

TEST(SkinPiecesTest, FrameIndexWrapsAndTreatsNegativeAsFirst) {
    struct Case {
        int frame, count, expected;
    } cases[] = {{0, 4, 0}, {3, 4, 3}, {5, 4, 1}, {-1, 4, 0}, {7, 1, 0}, {2, 0, 0}};
    // Frame 5 of 4 wraps to 1 (5 mod 4), -1 gives frame 0 rather than counting from the end, and a
    // count of 0 yields 0 instead of dividing by it.
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, VxSkinPieces::FrameIndex(c.frame, c.count))
            << c.frame << "/" << c.count;
    }
    // The count is the picture width over the frame width, 40 / 10 = 4; a frame width of 0, or one
    // wider than the picture, still gives one frame.
    EXPECT_EQ(4, VxSkinPieces::FrameCount(40, 10));
    EXPECT_EQ(1, VxSkinPieces::FrameCount(40, 0));
    EXPECT_EQ(1, VxSkinPieces::FrameCount(5, 10));
}

TEST(SkinPiecesTest, StripDrawsOneFrameAtItsNaturalSize) {
    VxPieceLayout layout;
    layout.nSubWidth = 10;
    // Frame 5 of the four 10-wide frames wraps to frame 1, so the source starts at x 10; with no
    // margins the destination keeps the 10x8 frame size at the rectangle's top-left instead of
    // filling 100x50.
    const auto pieces = VxSkinPieces::DrawPieces(layout, 40, 8, RECT{5, 6, 105, 56}, 5);
    ASSERT_EQ(1u, pieces.size());
    EXPECT_TRUE(Same(VxRectWH{5, 6, 10, 8}, pieces[0].dst));
    EXPECT_TRUE(Same(VxRectWH{10, 0, 10, 8}, pieces[0].src));
}

TEST(SkinPiecesTest, HorizontalThreePartsKeepTheEndsAndStretchOrTileTheMiddle) {
    VxPieceLayout layout;
    layout.nMarginLeft = 10;
    layout.nMarginRight = 10;
    // A 30-wide picture with 10-pixel ends on a 100-wide rectangle: the ends copy 1:1 at 0 and 90,
    // and the middle source columns 10..20 are stretched over 100 - 10 - 10 = 80.
    auto pieces = VxSkinPieces::DrawPieces(layout, 30, 8, RECT{0, 0, 100, 8}, 0);
    ASSERT_EQ(3u, pieces.size());
    EXPECT_TRUE(Same(VxRectWH{0, 0, 10, 8}, pieces[0].dst));
    EXPECT_TRUE(Same(VxRectWH{10, 0, 80, 8}, pieces[1].dst));
    EXPECT_TRUE(Same(VxRectWH{10, 0, 10, 8}, pieces[1].src));
    EXPECT_TRUE(Same(VxRectWH{90, 0, 10, 8}, pieces[2].dst));
    EXPECT_TRUE(Same(VxRectWH{20, 0, 10, 8}, pieces[2].src));

    layout.bMiddleTile = true;
    pieces = VxSkinPieces::DrawPieces(layout, 30, 8, RECT{0, 0, 95, 8}, 0);
    // 75 pixels of middle: seven whole copies of 10 and a remainder of 5.
    ASSERT_EQ(10u, pieces.size());
    // Index 0 is the left end and 9 the right, so 1 to 7 are the whole copies, the seventh at 10 +
    // 6 * 10 = 70; the remainder at 80 takes the first 5 columns of the middle source.
    EXPECT_TRUE(Same(VxRectWH{70, 0, 10, 8}, pieces[7].dst));
    EXPECT_TRUE(Same(VxRectWH{80, 0, 5, 8}, pieces[8].dst));
    EXPECT_TRUE(Same(VxRectWH{10, 0, 5, 8}, pieces[8].src));
}

TEST(SkinPiecesTest, NineGridCornersKeepTheirSizeInTheChosenFrame) {
    VxPieceLayout margins;
    margins.nMarginLeft = margins.nMarginRight = margins.nMarginTop = margins.nMarginBottom = 3;
    // The second argument shifts every source x, here by 9, which picks the frame; 9 by 9 is that
    // frame's size.
    const auto pieces = VxSkinPieces::NineGridPieces(RECT{10, 10, 40, 40}, 9, 9, 9, margins);
    ASSERT_EQ(9u, pieces.size());
    // Left column, right column, middle column; each top, bottom, middle.
    EXPECT_TRUE(Same(VxRectWH{10, 10, 3, 3}, pieces[0].dst));
    EXPECT_TRUE(Same(VxRectWH{9, 0, 3, 3}, pieces[0].src));
    // Bottom-right corner: the destination starts at 40 - 3 = 37 on both axes, the source at 9 + 9
    // - 3 = 15 across and 9 - 3 = 6 down.
    EXPECT_TRUE(Same(VxRectWH{37, 37, 3, 3}, pieces[4].dst));
    EXPECT_TRUE(Same(VxRectWH{15, 6, 3, 3}, pieces[4].src));
    // The centre covers 30 - 3 - 3 = 24 each way, stretched from the frame's inner 3x3.
    EXPECT_TRUE(Same(VxRectWH{13, 13, 24, 24}, pieces[8].dst));
    EXPECT_TRUE(Same(VxRectWH{12, 3, 3, 3}, pieces[8].src));
}

TEST(SkinPiecesTest, NineGridWithoutMarginsIsOneStretchedPiece) {
    // Unlike the strip draw, a nine-part draw without margins stretches the whole 9x9 picture over
    // the rectangle.
    const auto pieces = VxSkinPieces::NineGridPieces(RECT{0, 0, 50, 20}, 0, 9, 9, VxPieceLayout{});
    ASSERT_EQ(1u, pieces.size());
    EXPECT_TRUE(Same(VxRectWH{0, 0, 50, 20}, pieces[0].dst));
    EXPECT_TRUE(Same(VxRectWH{0, 0, 9, 9}, pieces[0].src));
}

// Pieces are compared index by index, by destination and source only, so order matters.
bool SamePieces(const std::vector<VxPiece>& a, const std::vector<VxPiece>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!Same(a[i].dst, b[i].dst) || !Same(a[i].src, b[i].src))
            return false;
    }
    return true;
}

// Skin attributes are read as the C runtime reads them, so any int reaches
// the piece arithmetic ("2147483648" is INT_MIN). Values beyond the
// coordinate range act as its end, as positions do, and no sum overflows.
TEST(SkinPiecesTest, ValuesBeyondTheCoordinateRangeActAsItsEnd) {
    constexpr int kEnd = kVxMaxScaledCoord;
    // One layout field, reached through a pointer to member, gets the extreme value; held is the
    // value it must draw the same as, so INT_MIN + 1 also acts as -kEnd.
    struct Case {
        const char* name;
        int VxPieceLayout::*field;
        int value;
        int held;
    } cases[] = {
        {"margin_bottom", &VxPieceLayout::nMarginBottom, INT_MIN, -kEnd},
        {"margin_bottom", &VxPieceLayout::nMarginBottom, INT_MAX, kEnd},
        {"margin_top", &VxPieceLayout::nMarginTop, INT_MIN + 1, -kEnd},
        {"margin_left", &VxPieceLayout::nMarginLeft, INT_MIN, -kEnd},
        {"margin_right", &VxPieceLayout::nMarginRight, INT_MIN, -kEnd},
        {"margin_right", &VxPieceLayout::nMarginRight, INT_MAX, kEnd},
        {"left", &VxPieceLayout::nLeft, INT_MAX, kEnd},
        {"top", &VxPieceLayout::nTop, INT_MIN, -kEnd},
    };
    const RECT rc{10, 10, 40, 40};
    for (const Case& c : cases) {
        // Both layouts start with 6-pixel margins on every side and differ only in the one field
        // written below.
        VxPieceLayout extreme;
        extreme.nMarginLeft = extreme.nMarginRight = 6;
        extreme.nMarginTop = extreme.nMarginBottom = 6;
        VxPieceLayout held = extreme;
        extreme.*c.field = c.value;
        held.*c.field = c.held;
        // Both margins of an axis at once: the sums that overflowed.
        VxPieceLayout both = extreme;
        VxPieceLayout bothHeld = held;
        // both starts from extreme, so the case field keeps its extreme value beside the two
        // extreme side margins.
        both.nMarginLeft = both.nMarginRight = c.value;
        bothHeld.nMarginLeft = bothHeld.nMarginRight = c.held;
        // Each draw comparison runs once with the middle stretched and once tiled, on the 32x32
        // picture at frame 0.
        for (bool tile : {false, true}) {
            extreme.bMiddleTile = held.bMiddleTile = tile;
            both.bMiddleTile = bothHeld.bMiddleTile = tile;
            EXPECT_TRUE(SamePieces(VxSkinPieces::DrawPieces(held, 32, 32, rc, 0),
                                   VxSkinPieces::DrawPieces(extreme, 32, 32, rc, 0)))
                << c.name << "=" << c.value << (tile ? " tiled" : "");
            EXPECT_TRUE(SamePieces(VxSkinPieces::DrawPieces(bothHeld, 32, 32, rc, 0),
                                   VxSkinPieces::DrawPieces(both, 32, 32, rc, 0)))
                << "both side margins " << c.value << (tile ? " tiled" : "");
        }
        EXPECT_TRUE(SamePieces(VxSkinPieces::NineGridPieces(rc, 0, 32, 32, held),
                               VxSkinPieces::NineGridPieces(rc, 0, 32, 32, extreme)))
            << c.name << "=" << c.value << " nine-part";
        EXPECT_TRUE(SamePieces(VxSkinPieces::NineGridPieces(rc, 0, 32, 32, bothHeld),
                               VxSkinPieces::NineGridPieces(rc, 0, 32, 32, both)))
            << "both side margins " << c.value << " nine-part";
    }
    // The rectangle and the picture's own numbers too.
    VxPieceLayout margins;
    margins.nMarginLeft = margins.nMarginRight = margins.nMarginTop = margins.nMarginBottom = 4;
    // A rectangle spanning the whole int range must draw as one spanning -kEnd to kEnd.
    EXPECT_TRUE(
        SamePieces(VxSkinPieces::NineGridPieces(RECT{-kEnd, -kEnd, kEnd, kEnd}, 0, 32, 32, margins),
                   VxSkinPieces::NineGridPieces(RECT{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 0, 32, 32,
                                                margins)));
    // Frame left, picture width and height at INT_MAX likewise act as kEnd.
    EXPECT_TRUE(SamePieces(VxSkinPieces::NineGridPieces(rc, kEnd, kEnd, kEnd, margins),
                           VxSkinPieces::NineGridPieces(rc, INT_MAX, INT_MAX, INT_MAX, margins)));
}

}  // namespace
