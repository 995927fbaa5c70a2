// Image cache: embedded images by id (large ids by their low 16 bits), the cache,
// and DPI-specific images from files.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <shlwapi.h>

#include "SkinTestSupport.h"
#include "base/ComPtr.h"
#include "common/TestEnv.h"
#include "skin/resources/VxImageCache.h"
#include "skin/resources/VxResourceLoader.h"

namespace {

// Reads the ARGB colour at (x, y) through Bitmap::GetPixel on the pool's image.
Gdiplus::Color PixelOf(Gdiplus::Image* image, int x, int y) {
    Gdiplus::Color color;
    static_cast<Gdiplus::Bitmap*>(image)->GetPixel(x, y, &color);
    return color;
}

// Each test gets its own cache, so no cached entry carries over between tests. SetUp stops a test
// before any decode if GDI+ did not start.
class PngPoolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_pool.IsGdiplusStarted()); }
    VxImageCache m_pool;
};

TEST_F(PngPoolTest, EmbeddedImageDecodedAndCached) {
    Gdiplus::Image* image = m_pool.GetPngImage(1617);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(5u, image->GetWidth());
    EXPECT_EQ(3u, image->GetHeight());
    // Resource 1617 is 5 x 3 with a blue top-left pixel and a red bottom-right pixel. The repeat
    // call returns the same pointer from the cache.
    EXPECT_EQ(Gdiplus::Color::MakeARGB(255, 0, 0, 255), PixelOf(image, 0, 0).GetValue());
    EXPECT_EQ(Gdiplus::Color::MakeARGB(255, 255, 0, 0), PixelOf(image, 4, 2).GetValue());
    EXPECT_EQ(image, m_pool.GetPngImage(1617));
}

// JPEG pictures and bitmaps are cached beside the PNGs, each kind by its own
// ids; a missing one stays missing.
TEST_F(PngPoolTest, JpegAndBitmapResourcesCachedBesideThePngs) {
    Gdiplus::Image* jpg = m_pool.GetJpgImage(1700);
    ASSERT_NE(nullptr, jpg);
    EXPECT_EQ(16u, jpg->GetWidth());
    EXPECT_EQ(8u, jpg->GetHeight());
    const Gdiplus::Color left = PixelOf(jpg, 2, 4);
    const Gdiplus::Color right = PixelOf(jpg, 13, 4);
    // The thresholds leave room for JPEG's lossy colours instead of exact values.
    EXPECT_GT(left.GetRed(), 200);
    EXPECT_LT(left.GetBlue(), 60);
    EXPECT_GT(right.GetBlue(), 200);
    EXPECT_LT(right.GetRed(), 60);
    EXPECT_EQ(jpg, m_pool.GetJpgImage(1700));
    // Lookups are per kind: a PNG id is not found among JPEG resources.
    EXPECT_EQ(nullptr, m_pool.GetJpgImage(1617)) << "a PNG is no JPEG resource";
    EXPECT_EQ(nullptr, m_pool.GetJpgImage(1701));

    HBITMAP bitmap = m_pool.GetBitmap(1617);
    ASSERT_NE(nullptr, bitmap);
    BITMAP info{};
    ASSERT_NE(0, ::GetObjectW(bitmap, sizeof(info), &info));
    EXPECT_EQ(10, info.bmWidth);
    // Takes the absolute height, because the bitmap can be stored either bottom-up or top-down.
    EXPECT_EQ(4, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight);
    EXPECT_EQ(bitmap, m_pool.GetBitmap(1617));
    EXPECT_EQ(nullptr, m_pool.GetBitmap(1700));
    // A missing bitmap stays null on a second call as well.
    EXPECT_EQ(nullptr, m_pool.GetBitmap(1700));

    Gdiplus::Image* png = m_pool.GetPngImage(1617);
    ASSERT_NE(nullptr, png);
    // The bitmap of id 1617 is 10 wide, while the PNG of the same id is 5 wide.
    EXPECT_EQ(5u, png->GetWidth()) << "the PNG of the same id is its own picture";
}

// The codec warm-up decodes on its own thread beside the pool's decoding;
// the pool's destructor waits for it.
TEST_F(PngPoolTest, WarmUpRunsBesideDecoding) {
    // The second call must do nothing, and decoding right afterwards must still give correct
    // pixels.
    m_pool.WarmUpCodecs();
    m_pool.WarmUpCodecs();  // once per pool
    Gdiplus::Image* image = m_pool.GetPngImage(1617);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(Gdiplus::Color::MakeARGB(255, 255, 0, 0), PixelOf(image, 4, 2).GetValue());
}

// The pool decodes PNGs itself; each pixel (straight alpha) is what GDI+'s
// own loader reads from the same bytes, also where the format needs converting.
TEST_F(PngPoolTest, ConvertedFormatsMatchGdiplusToThePixel) {
    // For each id, GDI+ decodes the raw resource bytes from a memory stream as the reference.
    // Every pixel of the pool's image is then compared with it.
    for (UINT id : {1617u, 1619u, 1620u}) {
        SCOPED_TRACE(id);
        std::string bytes;
        ASSERT_TRUE(VxResourceLoader::Instance().LoadResourceData(L"png", id, bytes));
        torva::ComPtr<IStream> stream;
        *stream.put() = ::SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                                            static_cast<UINT>(bytes.size()));
        ASSERT_TRUE(stream);
        Gdiplus::Bitmap reference(stream.get());
        ASSERT_EQ(Gdiplus::Ok, reference.GetLastStatus());
        Gdiplus::Image* image = m_pool.GetPngImage(id);
        ASSERT_NE(nullptr, image);
        // Sizes are asserted before the loops so they never index past either image.
        ASSERT_EQ(reference.GetWidth(), image->GetWidth());
        ASSERT_EQ(reference.GetHeight(), image->GetHeight());
        for (UINT y = 0; y < image->GetHeight(); ++y) {
            for (UINT x = 0; x < image->GetWidth(); ++x) {
                Gdiplus::Color expected;
                reference.GetPixel(static_cast<INT>(x), static_cast<INT>(y), &expected);
                EXPECT_EQ(expected.GetValue(), PixelOf(image, x, y).GetValue())
                    << "(" << x << "," << y << ")";
            }
        }
    }
    // Partly transparent palette entries keep their alpha: green at 128.
    EXPECT_EQ(Gdiplus::Color::MakeARGB(128, 0, 255, 0),
              PixelOf(m_pool.GetPngImage(1619), 1, 0).GetValue());
}

TEST_F(PngPoolTest, PictureOnlyGdiplusReadsStillDecodes) {
    // Decodes a resource stored under the png type that is really a Windows bitmap: 10 wide, red
    // at (7,1).
    Gdiplus::Image* image = m_pool.GetPngImage(1621);  // a Windows bitmap
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(10u, image->GetWidth());
    EXPECT_EQ(Gdiplus::Color::MakeARGB(255, 255, 0, 0), PixelOf(image, 7, 1).GetValue());
}

TEST_F(PngPoolTest, LargeIdIsTheImageOfItsLow16Bits) {
    // 67153 - 65536 = 1617, so this returns the 5-pixel-wide image of id 1617.
    Gdiplus::Image* image = m_pool.GetPngImage(67153);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(5u, image->GetWidth());
    EXPECT_EQ(Gdiplus::Color::MakeARGB(255, 0, 0, 255), PixelOf(image, 0, 0).GetValue());
}

TEST_F(PngPoolTest, MissingImageIsNullEveryTime) {
    // A missing id gives null on both calls.
    EXPECT_EQ(nullptr, m_pool.GetPngImage(4242));
    EXPECT_EQ(nullptr, m_pool.GetPngImage(4242));
}

TEST_F(PngPoolTest, NoDpiImageWithoutScaling) {
    skintest::ScopedOwnExe exe(L"pngtest");
    skintest::ScopedDpi dpi(96, L"pngtest");
    float scale = 0.0f;
    // At 96 DPI there is no scale, so no image is returned and the scale is set to 1.0.
    EXPECT_EQ(nullptr, m_pool.GetDpiImage(1617, &scale));
    EXPECT_FLOAT_EQ(1.0f, scale);
}

TEST_F(PngPoolTest, DpiImageFromTheScaledFile) {
    skintest::ScopedOwnExe exe(L"pngtest");
    skintest::ScopedDpi dpi(144, L"pngtest");
    std::string bytes;
    ASSERT_TRUE(VxResourceLoader::Instance().LoadResourceData(L"png", 2000, bytes));
    std::wstring dir = exe.Dir();
    // Builds the dpiimg\1.5\pngtest folder under the exe's ressrc\chs one level at a time, because
    // CreateDirectoryW makes only the last level.
    for (const wchar_t* part : {L"ressrc", L"chs", L"dpiimg", L"1.5", L"pngtest"}) {
        dir += L"\\";
        dir += part;
        ::CreateDirectoryW(dir.c_str(), nullptr);
    }
    ASSERT_TRUE(testenv::WriteFileBytes(dir + L"\\1617_1.5.png", bytes));

    float scale = 0.0f;
    // At 144 DPI the 1.5 file is found. It holds resource 2000's bytes, which are 7 x 2, and later
    // calls return the same cached pointer.
    Gdiplus::Image* image = m_pool.GetDpiImage(1617, &scale);
    ASSERT_NE(nullptr, image);
    EXPECT_FLOAT_EQ(1.5f, scale);
    EXPECT_EQ(7u, image->GetWidth());
    EXPECT_EQ(2u, image->GetHeight());
    EXPECT_EQ(image, m_pool.GetDpiImage(1617, &scale));
    // The embedded image of the same id is a separate entry.
    ASSERT_NE(nullptr, m_pool.GetPngImage(1617));
    EXPECT_EQ(5u, m_pool.GetPngImage(1617)->GetWidth());
}

TEST_F(PngPoolTest, UndecodableFileGivesNoImage) {
    skintest::ScopedOwnExe exe(L"pngtest");
    skintest::ScopedDpi dpi(144, L"pngtest");
    std::wstring dir = exe.Dir();
    for (const wchar_t* part : {L"ressrc", L"chs", L"dpiimg", L"1.5", L"pngtest"}) {
        dir += L"\\";
        dir += part;
        ::CreateDirectoryW(dir.c_str(), nullptr);
    }
    // A file that cannot be decoded gives no image.
    ASSERT_TRUE(testenv::WriteFileBytes(dir + L"\\1617_1.5.png", "not a picture"));
    float scale = 0.0f;
    EXPECT_EQ(nullptr, m_pool.GetDpiImage(1617, &scale));
}

}  // namespace
