// The bitmap kinds: "imglst" frames and mask colour, "imgframe" corners,
// edges, fill and parts, "imghorzex" ends and state frames. GDI copies leave
// alpha 0 in a 32-bit bitmap, so colours are compared without it.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>

#include <tinyxml.h>

#include "skin/render/CVxBitmap.h"
#include "skin/skins/VxSkinTable.h"

namespace {

// Background colour of the canvas; a pixel that still holds it was not drawn.
constexpr uint32_t kUntouched = 0x123456;

// The root element's tag picks the skin type from VxSkinTable, and its attributes are loaded into
// that skin; if CreateSkin returns null, null is returned unloaded.
std::unique_ptr<CVxSkinBase> MakeSkin(const char* xml) {
    TiXmlDocument document;
    document.Parse(xml);
    const TiXmlElement* root = document.RootElement();
    auto skin = VxSkinTable::CreateSkin(root->Value());
    if (skin)
        skin->Load(root);
    return skin;
}

class BitmapSkinTest : public ::testing::Test {
protected:
    // A 60 by 40 canvas whose 32-bit pixels are all set to kUntouched.
    void SetUp() override {
        ASSERT_TRUE(m_canvas.Create(60, 40));
        std::fill(m_canvas.Bits(), m_canvas.Bits() + 60 * 40, kUntouched);
    }
    uint32_t Rgb(int x, int y) const { return m_canvas.Pixel(x, y) & 0x00FFFFFF; }
    CVxBitmap m_canvas;
};

TEST_F(BitmapSkinTest, ImageListDrawsFramesAndLeavesTheMaskColourOut) {
    auto strip = MakeSkin("<imglst name='l' src='3101' subwidth='9'/>");
    ASSERT_TRUE(strip->Prepare());
    EXPECT_EQ(9, strip->GetSkinSize().cx);
    // The last argument picks frame 1 of the 9-pixel-wide strip; only one 9-pixel cell is drawn,
    // so x 10 stays untouched.
    strip->Draw(m_canvas.Dc(), RECT{0, 0, 60, 40}, 1);
    EXPECT_EQ(0xFFFFFFu, Rgb(4, 4));  // centre cell of frame 1
    EXPECT_EQ(kUntouched, Rgb(10, 4));

    auto masked = MakeSkin("<imglst name='m' src='3102' mode='mask'/>");
    // In mask mode pixels of the mask colour are skipped, so (22,21) keeps the background.
    masked->Draw(m_canvas.Dc(), RECT{20, 20, 60, 40}, 0);
    EXPECT_EQ(kUntouched, Rgb(22, 21));
    EXPECT_EQ(0xFF0000u, Rgb(27, 21));
}

TEST_F(BitmapSkinTest, FrameCopiesCornersStretchesEdgesAndFillsTheInside) {
    struct Case {
        const char* part;
        uint32_t topLeft, top, bottom, left, right, inside;
    } cases[] = {
        {"all", 0xFF0000, 0x00FF00, 0x808080, 0xFFFF00, 0xFF00FF, 0x800000},
        {"top", 0xFF0000, 0x00FF00, kUntouched, 0xFFFF00, 0xFF00FF, 0x800000},
        {"center", kUntouched, 0x00FF00, 0x808080, kUntouched, kUntouched, 0x800000},
    };
    // SetUp is called again to refill the canvas for each case. "top" leaves out the bottom edge,
    // and "center" leaves out the corners and the side edges.
    for (const Case& c : cases) {
        SetUp();
        const std::string xml = std::string(
                                    "<imgframe name='f' src='3101' subwidth='9' left='3' top='3' "
                                    "crbg='800000' part='") +
                                c.part + "'/>";
        // Samples the corner at (1,1), each edge at mid-span within 3 pixels of the border, and
        // the inside at (20,15), which gets the crbg colour.
        MakeSkin(xml.c_str())->Draw(m_canvas.Dc(), RECT{0, 0, 40, 30}, 0);
        EXPECT_EQ(c.topLeft, Rgb(1, 1)) << c.part;
        EXPECT_EQ(c.top, Rgb(20, 1)) << c.part;
        EXPECT_EQ(c.bottom, Rgb(20, 28)) << c.part;
        EXPECT_EQ(c.left, Rgb(1, 15)) << c.part;
        EXPECT_EQ(c.right, Rgb(38, 15)) << c.part;
        EXPECT_EQ(c.inside, Rgb(20, 15)) << c.part;
    }
}

TEST_F(BitmapSkinTest, HorizontalExtendPicksTheFrameByState) {
    auto skin = MakeSkin("<imghorzex name='h' src='3101' subwidth='9' left='3'/>");
    skin->Draw(m_canvas.Dc(), RECT{0, 0, 40, 9}, 0);
    // Left end, the stretched column after it (frame 0's middle column, top cell), right end.
    EXPECT_EQ(0xFF0000u, Rgb(1, 1));
    EXPECT_EQ(0x00FF00u, Rgb(20, 1));
    EXPECT_EQ(0x0000FFu, Rgb(38, 1));
    // Drawn in rows 20 to 28, so the pixels from the first draw are left alone.
    skin->Draw(m_canvas.Dc(), RECT{0, 20, 40, 29}, 0x1);  // hover: frame 1
    EXPECT_EQ(0x808080u, Rgb(1, 21));
}

}  // namespace
