// The png skin drawn into a memory bitmap: frames of a strip, three-part and
// nine-part stretching, mirroring (and the shared picture left as it was),
// gray and constant-alpha draws. The test pictures are blocks of plain
// colour, so each pixel tells which piece of the picture landed there.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <tinyxml.h>

namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include "skin/render/CVxBitmap.h"
#include "skin/resources/VxImageCache.h"
#include "skin/skins/CVxPngSkin.h"

namespace {

// Colours are 0xAARRGGBB, the form m_canvas.Pixel is compared in, so an opaque colour has 0xFF in
// its top byte.
constexpr uint32_t kNone = 0;  // untouched: transparent black
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kCyan = 0xFF00FFFF;
constexpr uint32_t kMagenta = 0xFFFF00FF;
constexpr uint32_t kGrey = 0xFF808080;
constexpr uint32_t kOrange = 0xFFFF8000;

// Test pictures (data/skin_skins.rc).
constexpr int kStrip = 3001;   // 4 frames of 10x8: red, green, blue, white
// With margins of 10 on each side, only the 10 middle pixels (green 5, yellow 5) are stretched or
// tiled; the red and blue ends keep their width.
constexpr int kThree = 3002;   // red 10 | green 5, yellow 5 | blue 10; 8 high
// With subwidth 9 and margins of 3, frame 0 reads row by row red, green, blue / yellow, cyan,
// magenta / white, grey, orange, as the nine-grid test samples it; frame 1 has a white centre and
// grey corners.
constexpr int kNine = 3003;    // two 9x9 frames of 3x3 cells
// The two halves differ, so any mirroring shows as blue on the left.
constexpr int kHalves = 3004;  // red 10 | blue 10; 8 high

// A failed Load is only a non-fatal expectation, so the skin is still returned and the test goes
// on. The TiXmlDocument is destroyed on return, so the skin keeps only what Load took from the
// element.
std::unique_ptr<CVxPngSkin> MakeSkin(const char* xml) {
    TiXmlDocument document;
    document.Parse(xml);
    auto skin = std::make_unique<CVxPngSkin>();
    EXPECT_TRUE(skin->Load(document.RootElement())) << xml;
    return skin;
}

// Channels may differ by one or two where a blend rounds.
bool Near(uint32_t expected, uint32_t actual) {
    // Checks the four 8-bit channels in turn, from blue at shift 0 to alpha at shift 24. For
    // example 0x80008080 against 0x7F007F81 passes, since no channel differs by more than 1, while
    // a difference of 3 in any channel fails.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((expected >> shift) & 0xFF);
        const int b = static_cast<int>((actual >> shift) & 0xFF);
        if (std::abs(a - b) > 2)
            return false;
    }
    return true;
}

class PngSkinTest : public ::testing::Test {
protected:
    // The strip test calls this again for each case, so every frame is checked on a newly created
    // 120x60 canvas.
    void SetUp() override { ASSERT_TRUE(m_canvas.Create(120, 60)); }

    ::testing::AssertionResult PixelIs(int x, int y, uint32_t expected) const {
        // Returning an AssertionResult puts the coordinates and both values in the failure text;
        // std::hex stays set, so the expected value also prints in hex.
        const uint32_t actual = m_canvas.Pixel(x, y);
        if (Near(expected, actual))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << std::hex
                                             << actual << ", expected " << expected;
    }

    CVxBitmap m_canvas;
};

TEST_F(PngSkinTest, StripDrawsTheFrameModuloTheFrameCountAtItsOwnSize) {
    // Frame 5 wraps to 5 mod 4 = 1 (green). Frame -1 gives red, frame 0, not white as a wrapping
    // modulo would.
    struct Case {
        int frame;
        uint32_t colour;
    } cases[] = {{0, kRed}, {1, kGreen}, {3, kWhite}, {5, kGreen}, {-1, kRed}};
    auto skin = MakeSkin("<png name='s' src='3001' subwidth='10'/>");
    for (const Case& c : cases) {
        // A fresh canvas per case keeps the previous frame's pixels from passing the kNone checks.
        SetUp();
        // The target is 60x40, but the frame lands 10x8 at its top-left (20,10): x 31 is 11 pixels
        // in and y 19 is 9 rows down, both outside the frame.
        skin->Draw(m_canvas.Dc(), RECT{20, 10, 80, 50}, c.frame);
        EXPECT_TRUE(PixelIs(25, 14, c.colour)) << "frame " << c.frame;
        EXPECT_TRUE(PixelIs(31, 14, kNone)) << "frame " << c.frame;  // one frame wide
        EXPECT_TRUE(PixelIs(25, 19, kNone)) << "frame " << c.frame;  // at its own height
    }
}

// Without subwidth the whole 40-pixel strip is one picture, and the skin reports that the state
// can be ignored.
TEST_F(PngSkinTest, SkinSizeIsOneFrameAndStateMattersOnlyForStrips) {
    auto strip = MakeSkin("<png name='s' src='3001' subwidth='10'/>");
    EXPECT_EQ(10, strip->GetSkinSize().cx);
    EXPECT_EQ(8, strip->GetSkinSize().cy);
    EXPECT_FALSE(strip->IgnoreState());
    auto whole = MakeSkin("<png name='w' src='3001'/>");
    EXPECT_EQ(40, whole->GetSkinSize().cx);
    EXPECT_TRUE(whole->IgnoreState());
}

TEST_F(PngSkinTest, ThreePartsStretchOrTileTheMiddleBetweenFixedEnds) {
    // The middle runs from 10 to 90. Stretched, 80 pixels cover 10 source pixels, so green fills
    // 10..50 and yellow 50..90. Tiled, the pattern repeats every 10: x 45 is 35 in (35 mod 10 = 5,
    // yellow) and x 52 is 42 in (2, green).
    struct Case {
        int x;
        uint32_t stretched;
        uint32_t tiled;
    } cases[] = {
        {4, kRed, kRed},       {12, kGreen, kGreen},   {17, kGreen, kYellow}, {45, kGreen, kYellow},
        {52, kYellow, kGreen}, {87, kYellow, kYellow}, {95, kBlue, kBlue},
    };
    // The stretched copy is drawn on rows 0..8 and the tiled one on rows 20..28; rows 4 and 24
    // sample each.
    auto stretched = MakeSkin("<png name='t' src='3002' margin_left='10' margin_right='10'/>");
    stretched->Draw(m_canvas.Dc(), RECT{0, 0, 100, 8}, 0);
    auto tiled =
        MakeSkin("<png name='t' src='3002' margin_left='10' margin_right='10' middle_tile='1'/>");
    tiled->Draw(m_canvas.Dc(), RECT{0, 20, 100, 28}, 0);
    for (const Case& c : cases) {
        EXPECT_TRUE(PixelIs(c.x, 4, c.stretched)) << "stretched";
        EXPECT_TRUE(PixelIs(c.x, 24, c.tiled)) << "tiled";
    }
}

TEST_F(PngSkinTest, NineGridKeepsCornersStretchesEdgesAndCentre) {
    auto skin = MakeSkin(
        "<png name='n' src='3003' subwidth='9' margin_left='3' margin_right='3' margin_top='3' "
        "margin_bottom='3'/>");
    // In a 40x30 target at (10,10) the 3-pixel corners stay fixed and the edges and centre
    // stretch. (9,9), (50,25) and (30,40) lie just outside, because right and bottom are
    // exclusive.
    skin->DrawNineGrid(m_canvas.Dc(), RECT{10, 10, 50, 40}, 0, false, 255);
    struct Case {
        int x, y;
        uint32_t colour;
    } cases[] = {
        {11, 11, kRed},    {30, 11, kGreen},   {48, 11, kBlue},  {11, 25, kYellow},
        {30, 25, kCyan},   {48, 25, kMagenta}, {11, 38, kWhite}, {30, 38, kGrey},
        {48, 38, kOrange}, {9, 9, kNone},      {50, 25, kNone},  {30, 40, kNone},
    };
    for (const Case& c : cases) EXPECT_TRUE(PixelIs(c.x, c.y, c.colour));
}

TEST_F(PngSkinTest, NineGridTakesTheFrameAndTheConstantAlpha) {
    auto skin = MakeSkin(
        "<png name='n' src='3003' subwidth='9' margin_left='3' margin_right='3' margin_top='3' "
        "margin_bottom='3'/>");
    // The frame index selects the second 9-pixel frame, whose centre and corner colours differ
    // from frame 0.
    skin->DrawNineGrid(m_canvas.Dc(), RECT{0, 0, 30, 30}, 1, false, 255);
    EXPECT_TRUE(PixelIs(15, 15, kWhite));
    EXPECT_TRUE(PixelIs(1, 1, kGrey));
    // Alpha 128 scales every channel of the opaque cyan: 0xFF × 128 / 255 = 0x80, so 0xFF00FFFF
    // becomes 0x80008080.
    skin->DrawNineGrid(m_canvas.Dc(), RECT{40, 0, 70, 30}, 0, false, 128);
    // Premultiplied: half-transparent cyan.
    EXPECT_TRUE(PixelIs(55, 15, 0x80008080));
}

// Both skins and DrawMirrored show blue on the left where the plain draw shows red.
TEST_F(PngSkinTest, FlipMirrorsTheDrawAndLeavesTheSharedPictureAsItWas) {
    auto flipped = MakeSkin("<png name='f' src='3004' flip='1'/>");
    auto plain = MakeSkin("<png name='p' src='3004'/>");
    flipped->Draw(m_canvas.Dc(), RECT{0, 0, 20, 8}, 0);
    plain->Draw(m_canvas.Dc(), RECT{0, 20, 20, 28}, 0);
    plain->DrawMirrored(m_canvas.Dc(), RECT{40, 0, 60, 8});
    EXPECT_TRUE(PixelIs(3, 4, kBlue));
    EXPECT_TRUE(PixelIs(16, 4, kRed));
    EXPECT_TRUE(PixelIs(3, 24, kRed));
    EXPECT_TRUE(PixelIs(16, 24, kBlue));
    EXPECT_TRUE(PixelIs(43, 4, kBlue));
    EXPECT_TRUE(PixelIs(56, 4, kRed));
    // Reading the top-left pixel of the image the cache holds for 3004 as opaque red shows that
    // neither flip nor DrawMirrored changed that bitmap.
    Gdiplus::Color stored;
    auto* image = static_cast<Gdiplus::Bitmap*>(VxImageCache::Instance().GetPngImage(kHalves));
    ASSERT_NE(nullptr, image);
    image->GetPixel(0, 0, &stored);
    EXPECT_EQ(Gdiplus::Color::MakeARGB(255, 255, 0, 0), stored.GetValue());
}

// Mirroring the whole 40-pixel strip would put blue (frame 2) where frame 1 is; green shows each
// frame is mirrored within its own 10 pixels.
TEST_F(PngSkinTest, MirroredStripKeepsEachFrameInItsPlace) {
    auto skin = MakeSkin("<png name='s' src='3001' subwidth='10' flip='1'/>");
    skin->Draw(m_canvas.Dc(), RECT{0, 0, 10, 8}, 1);
    EXPECT_TRUE(PixelIs(5, 4, kGreen));
}

TEST_F(PngSkinTest, GrayAndConstantAlphaDraws) {
    auto skin = MakeSkin("<png name='h' src='3004'/>");
    skin->DrawGray(m_canvas.Dc(), RECT{0, 0, 20, 8}, RECT{0, 0, 20, 8});
    // (30 red + 59 green + 11 blue) / 100 of full red and full blue.
    EXPECT_TRUE(PixelIs(3, 4, 0xFF4C4C4C));
    // Red gives 30 × 255 / 100 = 76 (0x4C); blue gives 11 × 255 / 100 = 28 (0x1C).
    EXPECT_TRUE(PixelIs(16, 4, 0xFF1C1C1C));
    // Opaque red at alpha 128 becomes 0x80 in both the alpha and red channels.
    skin->DrawAlpha(m_canvas.Dc(), RECT{0, 20, 20, 28}, RECT{0, 0, 20, 8}, 128);
    EXPECT_TRUE(PixelIs(3, 24, 0x80800000));
}

TEST_F(PngSkinTest, MissingPictureDrawsNothing) {
    // 2999 has no picture: Prepare fails, both draws leave the canvas untouched and the size is 0.
    auto skin = MakeSkin("<png name='m' src='2999' subwidth='10'/>");
    EXPECT_FALSE(skin->Prepare());
    skin->Draw(m_canvas.Dc(), RECT{0, 0, 40, 40}, 0);
    skin->DrawNineGrid(m_canvas.Dc(), RECT{0, 0, 40, 40}, 0, false, 255);
    EXPECT_TRUE(PixelIs(5, 5, kNone));
    EXPECT_EQ(0, skin->GetSkinSize().cx);
}

TEST_F(PngSkinTest, UnknownAttributeIsRefused) {
    // A known attribute returns S_OK and an unknown one returns E_FAIL rather than being ignored.
    CVxPngSkin skin;
    EXPECT_EQ(S_OK, skin.SetAttribute("margin_left", "7", true));
    EXPECT_EQ(E_FAIL, skin.SetAttribute("stretch", "1", true));
}

}  // namespace
