// The program's own skins drawn the way elements draw them, on a white
// sheet kept as artifacts/skin_sheet.png in the build folder; checks that
// the accent and state colours and the turned-over arrow come out right.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include "common/TestEnv.h"
#include "skin/render/CVxBitmap.h"
#include "skin/resources/VxImageCache.h"
#include "skin/skins/VxSkinTable.h"

namespace {

bool SavePng(const CVxBitmap& canvas, const std::wstring& path) {
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<BYTE> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (size == 0 || Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i) {
        if (std::wstring(encoders[i].MimeType) == L"image/png") {
            Gdiplus::Bitmap image(canvas.Width(), canvas.Height(), canvas.Stride(),
                                  PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(canvas.Bits()));
            return image.Save(path.c_str(), &encoders[i].Clsid, nullptr) == Gdiplus::Ok;
        }
    }
    return false;
}

// Stands in for a missing skin (the failure is reported where it is looked up).
class NoSkin : public CVxSkinBase {
public:
    const char* GetElementName() const override { return "none"; }
};

class SkinSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        VxImageCache::Instance();  // GDI+ up
        ASSERT_TRUE(m_table.LoadFromResources());
        ASSERT_TRUE(m_canvas.Create(700, 580));
        std::fill(m_canvas.Bits(), m_canvas.Bits() + 700 * 580, 0xFFFFFFFFu);
    }
    CVxSkinBase& Skin(const char* name) {
        CVxSkinBase* skin = m_table.GetSkin(name);
        EXPECT_NE(nullptr, skin) << name;
        return skin != nullptr ? *skin : m_none;
    }
    HDC Dc() const { return m_canvas.Dc(); }

    VxSkinTable m_table;
    NoSkin m_none;
    CVxBitmap m_canvas;
};

TEST_F(SkinSheetTest, ProgramSkinsDrawInTheirColours) {
    Skin("mainbg_banner0").DrawNineGrid(Dc(), RECT{10, 0, 690, 224}, 0, false, 255);
    for (int state = 0; state < 4; ++state) {
        const int x = 10 + state * 130;
        Skin("btn_primary").DrawNineGrid(Dc(), RECT{x, 234, x + 120, 270}, state, false, 255);
        Skin("btn_secondary").DrawNineGrid(Dc(), RECT{x, 280, x + 120, 316}, state, false, 255);
        Skin("cmn_checkbox").Draw(Dc(), RECT{x, 326, x + 16, 342}, state);
        Skin("cmn_checkbox_check").Draw(Dc(), RECT{x + 24, 326, x + 40, 342}, state);
        Skin("close_20").Draw(Dc(), RECT{x + 50, 324, x + 70, 344}, state);
        Skin("minimize_20").Draw(Dc(), RECT{x + 76, 324, x + 96, 344}, state);
        Skin("lite_msg_box_icons").Draw(Dc(), RECT{x, 400, x + 40, 440}, state);
    }
    Skin("expand_arrow_down").Draw(Dc(), RECT{540, 328, 552, 340}, 0);
    Skin("expand_arrow_up").Draw(Dc(), RECT{560, 328, 572, 340}, 0);
    // The progress bar as the main window places it: value up to 60 %.
    Skin("progress_track").DrawNineGrid(Dc(), RECT{10, 370, 590, 374}, 0, false, 255);
    Skin("progress_value").DrawNineGrid(Dc(), RECT{10, 370, 358, 374}, 0, false, 255);
    Skin("progress_marker").DrawNineGrid(Dc(), RECT{282, 358, 358, 386}, 0, false, 255);
    for (int k = 0; k < 3; ++k) {
        const std::string name = "retry_dlg_point_pic_" + std::to_string(k * 11);
        Skin(name.c_str())
            .DrawNineGrid(Dc(), RECT{540 + k * 44, 400, 580 + k * 44, 440}, 0, false, 255);
    }
    Skin("retry_dlg_prompt").DrawNineGrid(Dc(), RECT{10, 450, 250, 570}, 0, false, 255);
    Skin("panel_white_r4").DrawNineGrid(Dc(), RECT{270, 450, 420, 510}, 0, false, 255);
    Skin("edit_frame").DrawNineGrid(Dc(), RECT{440, 450, 690, 480}, 1, false, 255);

    const std::wstring folder = testenv::BinaryPath("artifacts");
    ::CreateDirectoryW(folder.c_str(), nullptr);
    EXPECT_TRUE(SavePng(m_canvas, folder + L"\\skin_sheet.png"));

    // Accent blue in the middle of the primary button, lighter when hovered,
    // darker when pushed; the rounded corner leaves the sheet white.
    EXPECT_EQ(0xFF3370FCu, m_canvas.Pixel(70, 252));
    EXPECT_EQ(0xFF5287FDu, m_canvas.Pixel(200, 252));
    EXPECT_EQ(0xFF2558D0u, m_canvas.Pixel(330, 252));
    EXPECT_EQ(0xFFFFFFFFu, m_canvas.Pixel(10, 234));
    // The progress value is accent blue, the track past it grey.
    EXPECT_EQ(0xFF3370FCu, m_canvas.Pixel(200, 372));
    EXPECT_NE(0xFF3370FCu, m_canvas.Pixel(500, 372));
}

TEST_F(SkinSheetTest, UpArrowIsTheDownArrowTurnedOver) {
    Skin("expand_arrow_down").Draw(Dc(), RECT{0, 0, 12, 12}, 0);
    Skin("expand_arrow_up").Draw(Dc(), RECT{20, 0, 32, 12}, 0);
    int differing = 0, inked = 0;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            if (m_canvas.Pixel(x, y) != 0xFFFFFFFFu)
                ++inked;
            if (m_canvas.Pixel(x, y) != m_canvas.Pixel(20 + x, 11 - y))
                ++differing;
        }
    }
    EXPECT_GT(inked, 10);
    EXPECT_EQ(0, differing);
}

}  // namespace
