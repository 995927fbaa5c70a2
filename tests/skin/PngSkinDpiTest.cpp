// The nine-part draw of an element that scales on a 1.5 screen: the picture
// drawn for that scale replaces the embedded one, and its corners keep the
// scaled margins (3 x 1.5 = 4 pixels).

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include <tinyxml.h>

#include "SkinTestSupport.h"
#include "common/TestEnv.h"
#include "skin/render/CVxBitmap.h"
#include "skin/resources/VxImageCache.h"
#include "skin/resources/VxResourceLoader.h"
#include "skin/skins/CVxPngSkin.h"

namespace {

class PngSkinDpiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh pool: images looked up at scale 1 by earlier tests are not reused.
        VxImageCache::SetInstance(std::make_unique<VxImageCache>());
        std::string bytes;
        ASSERT_TRUE(VxResourceLoader::Instance().LoadResourceData(L"png", 3005, bytes));
        std::wstring dir = m_exe.Dir();
        for (const wchar_t* part : {L"ressrc", L"chs", L"dpiimg", L"1.5", L"skindpi"}) {
            dir += L"\\";
            dir += part;
            ::CreateDirectoryW(dir.c_str(), nullptr);
        }
        ASSERT_TRUE(testenv::WriteFileBytes(dir + L"\\3003_1.5.png", bytes));
        ASSERT_TRUE(m_canvas.Create(100, 40));
    }
    void TearDown() override { VxImageCache::SetInstance(nullptr); }

    skintest::ScopedOwnExe m_exe{L"skindpi"};
    skintest::ScopedDpi m_dpi{144, L"skindpi"};
    CVxBitmap m_canvas;
};

TEST_F(PngSkinDpiTest, ScaledElementsDrawTheScaledPictureWithScaledMargins) {
    TiXmlDocument document;
    document.Parse(
        "<png name='n' src='3003' subwidth='9' margin_left='3' margin_right='3' margin_top='3' "
        "margin_bottom='3'/>");
    CVxPngSkin skin;
    ASSERT_TRUE(skin.Load(document.RootElement()));
    skin.DrawNineGrid(m_canvas.Dc(), RECT{0, 0, 40, 40}, 0, true, 255);
    skin.DrawNineGrid(m_canvas.Dc(), RECT{50, 0, 90, 40}, 0, false, 255);
    struct Case {
        int x, y;
        uint32_t colour;
    } cases[] = {
        {1, 1, 0xFF000000},    // corner of the scaled picture
        {3, 3, 0xFF000000},    // still corner: 4 pixels
        {5, 5, 0xFF00FFFF},    // centre
        {20, 1, 0xFFFF8000},   // top edge
        {38, 38, 0xFF000000},  // bottom-right corner
        {51, 1, 0xFFFF0000},   // the element that does not scale keeps the embedded picture
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.colour, m_canvas.Pixel(c.x, c.y)) << c.x << "," << c.y;
    }
}

}  // namespace
