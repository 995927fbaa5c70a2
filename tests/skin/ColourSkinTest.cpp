// The skin kinds besides png: made by element name in the factory's order,
// and the colour kinds (button faces by state, gradations) judged by pixels.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>

#include <tinyxml.h>

#include "skin/render/CVxBitmap.h"
#include "skin/skins/VxSkinTable.h"

namespace {

// Parses the XML, asks the factory for the kind named by the root element, and loads the element's
// attributes only when a skin came back; an unknown name returns null without loading anything.
std::unique_ptr<CVxSkinBase> MakeSkin(const char* xml) {
    TiXmlDocument document;
    document.Parse(xml);
    const TiXmlElement* root = document.RootElement();
    auto skin = VxSkinTable::CreateSkin(root->Value());
    if (skin)
        skin->Load(root);
    return skin;
}

// GDI fills leave alpha 0 in a 32-bit bitmap: compare colour only.
uint32_t Rgb(const CVxBitmap& bitmap, int x, int y) {
    return bitmap.Pixel(x, y) & 0x00FFFFFF;
}

// Each of the nine names must make a skin that reports the same element name back. "bmp" has no
// kind, and "PNG" fails only because of its case, which shows the lookup is case-sensitive.
TEST(ColourSkinTest, FactoryMakesEachKindByElementName) {
    const char* names[] = {"imglst", "imgframe", "button",  "imghorzex", "gradation",
                           "png",    "jpg",      "skinpng", "skinjpg"};
    for (const char* name : names) {
        auto skin = VxSkinTable::CreateSkin(name);
        ASSERT_NE(nullptr, skin) << name;
        EXPECT_STREQ(name, skin->GetElementName());
    }
    EXPECT_EQ(nullptr, VxSkinTable::CreateSkin("bmp"));
    EXPECT_EQ(nullptr, VxSkinTable::CreateSkin("PNG"));
}

TEST(ColourSkinTest, ButtonFaceFollowsTheState) {
    auto skin = MakeSkin(
        "<button bg='FFFFFF' border='000000' bgup='FF0000' bgdown='FF0000' bguphover='00FF00' "
        "bgdownhover='00FF00' bguppush='0000FF' bgdownpush='0000FF' useborder='1'/>");
    ASSERT_NE(nullptr, skin);
    struct Case {
        int state;
        uint32_t centre;
    } cases[] = {{0, 0xFF0000}, {1, 0x00FF00}, {2, 0x0000FF}, {3, 0x0000FF}, {0x10, 0xFFFFFF}};
    for (const Case& c : cases) {
        CVxBitmap canvas;
        ASSERT_TRUE(canvas.Create(40, 20));
        // A fresh 40 x 20 canvas for each case keeps one state's paint from showing through in the
        // next; the centre pixel is (20, 10).
        skin->DrawNineGrid(canvas.Dc(), RECT{0, 0, 40, 20}, c.state, false, 255);
        EXPECT_EQ(c.centre, Rgb(canvas, 20, 10)) << "state " << c.state;
        // Whatever the state, column 0 is the black border and column 1 is white bg. So a
        // one-pixel border is drawn with a one-pixel ring of background inside it.
        EXPECT_EQ(0x000000u, Rgb(canvas, 0, 10)) << "border, state " << c.state;
        EXPECT_EQ(0xFFFFFFu, Rgb(canvas, 1, 10)) << "background ring, state " << c.state;
    }
}

TEST(ColourSkinTest, GradationRunsFromOneColourToTheOther) {
    CVxBitmap canvas;
    ASSERT_TRUE(canvas.Create(100, 20));
    // The top half (rows 0 to 9) gets a horizontal run across the full 100 pixels.
    MakeSkin("<gradation from='000000' to='FFFFFF' direction='horz'/>")
        ->Draw(canvas.Dc(), RECT{0, 0, 100, 10}, 0);
    // The bottom half (rows 10 to 19) gets a gradation limited to a 10-pixel band.
    MakeSkin("<gradation from='000000' to='FFFFFF' size='10'/>")
        ->Draw(canvas.Dc(), RECT{0, 10, 100, 20}, 0);
    // Black to white moves all three channels together, so the low byte alone is enough to order
    // the samples.
    const uint32_t left = Rgb(canvas, 1, 5) & 0xFF;
    const uint32_t middle = Rgb(canvas, 50, 5) & 0xFF;
    const uint32_t right = Rgb(canvas, 98, 5) & 0xFF;
    EXPECT_LT(left, middle);
    EXPECT_LT(middle, right);
    // A short band: past it the rectangle holds `to`.
    EXPECT_LT(Rgb(canvas, 1, 15) & 0xFF, 0x40u);
    // x = 50 is well past the 10-pixel band, so the colour there must be exactly white.
    EXPECT_EQ(0xFFFFFFu, Rgb(canvas, 50, 15));
}

}  // namespace
