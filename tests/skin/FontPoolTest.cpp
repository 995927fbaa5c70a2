// Font pool: font codes, the base font, the cache, the installed-face choice,
// and Chinese text drawn with the default face.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "SkinTestSupport.h"
#include "base/ModulePath.h"
#include "base/UniqueAny.h"
#include "skin/resources/VxFontPool.h"
#include "skin/core/VxAttrValue.h"

namespace {

// One row of the font-code table; each field is an expected LOGFONTW value for a pool whose base
// height is -12.
struct CodeCase {
    const char* code;
    // Any other value is handed to MakeLogFont as a multiplier: "0C00" gives -24 unscaled, and -24
    // × 1.5 gives -36.
    float scale;  // 0: unscaled
    LONG height;
    LONG weight;
    BYTE italic;
    BYTE underline;
};

class FontCode : public ::testing::TestWithParam<CodeCase> {};

// The expectations trace how a code is read. The high byte is a signed step added to the base
// size: 0x0C makes -12 into -24, and 0xFF (-1) makes it -11. In the low byte, bit 0 sets italic,
// bit 1 underline and bit 2 bold (700).
TEST_P(FontCode, HeightWeightAndStyleBits) {
    const CodeCase& c = GetParam();
    VxFontPool pool;  // default height -12
    const LOGFONTW lf = pool.MakeLogFont(VxParseFontCode(std::string_view(c.code)), c.scale);
    EXPECT_EQ(c.height, lf.lfHeight) << c.code;
    EXPECT_EQ(c.weight, lf.lfWeight) << c.code;
    EXPECT_EQ(c.italic, lf.lfItalic) << c.code;
    EXPECT_EQ(c.underline, lf.lfUnderline) << c.code;
}

// A scaled height is cut toward zero: "0600" gives -18, and × 1.2 = -21.6, which becomes -21.
// "10C04" keeps only its low 16 bits, 0x0C04, so it gives -24 and bold.
INSTANTIATE_TEST_SUITE_P(
    Codes, FontCode,
    ::testing::Values(CodeCase{"0000", 0, -12, 400, 0, 0}, CodeCase{"0C00", 0, -24, 400, 0, 0},
                      CodeCase{"0C00", 1.5f, -36, 400, 0, 0}, CodeCase{"FF00", 0, -11, 400, 0, 0},
                      CodeCase{"ff00", 0, -11, 400, 0, 0}, CodeCase{"0600", 0, -18, 400, 0, 0},
                      CodeCase{"0600", 1.2f, -21, 400, 0, 0}, CodeCase{"0004", 0, -12, 700, 0, 0},
                      CodeCase{"0204", 0, -14, 700, 0, 0}, CodeCase{"0001", 0, -12, 400, 1, 0},
                      CodeCase{"0002", 0, -12, 400, 0, 1}, CodeCase{"0003", 0, -12, 400, 1, 1},
                      CodeCase{"00F8", 0, -12, 400, 0, 0},  // bits 3-7 unused
                      CodeCase{"0x04", 0, -12, 400, 0, 0},  // not hexadecimal: code 0
                      CodeCase{"10C04", 0, -24, 700, 0, 0}));

struct ParseCase {
    const char* text;
    WORD code;
};

class FontCodeText : public ::testing::TestWithParam<ParseCase> {};

// The narrow and the wide overloads must agree on every text. Any character that is not a hex
// digit, such as a leading space, an "x" or a "G", makes the whole code 0. So does empty text.
TEST_P(FontCodeText, HexDigitsOnlyKeptTo16Bits) {
    EXPECT_EQ(GetParam().code, VxParseFontCode(std::string_view(GetParam().text)));
    const std::string narrow = GetParam().text;
    EXPECT_EQ(GetParam().code, VxParseFontCode(std::wstring(narrow.begin(), narrow.end())));
}

INSTANTIATE_TEST_SUITE_P(Texts, FontCodeText,
                         ::testing::Values(ParseCase{"0C00", 0x0C00}, ParseCase{"aBcD", 0xABCD},
                                           ParseCase{"0x04", 0}, ParseCase{"12G4", 0},
                                           ParseCase{" 04", 0}, ParseCase{"", 0},
                                           ParseCase{"10004", 0x0004}));

// The LOGFONTW is zero-filled first, so if GetObjectW fails the caller sees zero fields rather
// than stack garbage.
LOGFONTW LogFontOf(HGDIOBJ font) {
    LOGFONTW lf{};
    ::GetObjectW(font, sizeof(lf), &lf);
    return lf;
}

TEST(FontPool, FontsAreCachedByCodeAndScaleFlag) {
    // At 144 DPI the scale is 144 / 96 = 1.5, so the scaled font for 0x0C00 is -24 × 1.5 = -36.
    skintest::ScopedDpi dpi(144, torva::GetOwnName());
    VxFontPool pool;
    HFONT plain = pool.GetFont(0x0C00, false);
    ASSERT_NE(nullptr, plain);
    // A second request for the same code and flag must return the same handle from the cache. The
    // scale flag is part of the key, so the scaled font is a separate handle.
    EXPECT_EQ(plain, pool.GetFont(0x0C00, false));
    HFONT scaled = pool.GetFont(0x0C00, true);
    ASSERT_NE(nullptr, scaled);
    EXPECT_NE(plain, scaled);
    EXPECT_EQ(-24, LogFontOf(plain).lfHeight);
    EXPECT_EQ(-36, LogFontOf(scaled).lfHeight);
    EXPECT_EQ(FW_BOLD, LogFontOf(pool.GetFont(0x0004, false)).lfWeight);
}

TEST(FontPool, DefaultFontFollowsSetDefaultFont) {
    VxFontPool pool;
    // The initial face asks for antialiased quality. Any face set through SetDefaultFont switches
    // to ClearType, as the next steps show for both a Chinese and a Latin name.
    EXPECT_EQ(L"宋体", pool.GetDefaultFace());
    EXPECT_EQ(-12, pool.GetDefaultHeight());
    EXPECT_EQ(ANTIALIASED_QUALITY, pool.GetBaseLogFont().lfQuality);
    ASSERT_NE(nullptr, pool.GetDefaultFont());

    pool.SetDefaultFont(L"微软雅黑", -14);
    EXPECT_EQ(L"微软雅黑", std::wstring(pool.GetBaseLogFont().lfFaceName));
    EXPECT_EQ(CLEARTYPE_QUALITY, pool.GetBaseLogFont().lfQuality);
    const LOGFONTW lf = LogFontOf(pool.GetDefaultFont());
    EXPECT_EQ(-14, lf.lfHeight);
    EXPECT_EQ(L"微软雅黑", std::wstring(lf.lfFaceName));
    // Codes are relative to the current default height: 0x0200 on a base of -14 gives -16.
    EXPECT_EQ(-16, pool.MakeLogFont(0x0200, 0).lfHeight);

    pool.SetDefaultFont(L"Microsoft YaHei", -12);
    EXPECT_EQ(CLEARTYPE_QUALITY, pool.GetBaseLogFont().lfQuality);
    // Longer than a LOGFONT face holds: cut to 31 characters.
    pool.SetDefaultFont(std::wstring(40, L'x'), -12);
    // The face buffer holds 32 wide characters including the terminator, so a 40-character name
    // keeps 31.
    EXPECT_EQ(std::wstring(31, L'x'), std::wstring(pool.GetBaseLogFont().lfFaceName));
}

// The installed-face choice reads the fonts key below a root we control.
class InstalledFace : public ::testing::Test {
protected:
    // A tree left over from an earlier aborted run is removed first, so only the values this test
    // adds are seen under the fonts key.
    void SetUp() override {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kScratch);
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_CURRENT_USER, kScratch, 0, nullptr, 0,
                                                   KEY_ALL_ACCESS, nullptr, m_root.put(), nullptr));
        ASSERT_EQ(ERROR_SUCCESS,
                  ::RegCreateKeyExW(m_root.get(),
                                    L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0,
                                    nullptr, 0, KEY_ALL_ACCESS, nullptr, m_fonts.put(), nullptr));
    }
    void TearDown() override {
        // Both handles are closed before the tree is deleted.
        m_fonts.reset();
        m_root.reset();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kScratch);
    }
    void Add(const wchar_t* name, DWORD type = REG_SZ) {
        // Each value carries the same file-name data; the choice depends only on the value's name
        // and type.
        const wchar_t file[] = L"font.ttc";
        ASSERT_EQ(ERROR_SUCCESS,
                  ::RegSetValueExW(m_fonts.get(), name, 0, type,
                                   reinterpret_cast<const BYTE*>(file), sizeof(file)));
    }
    static constexpr const wchar_t* kScratch = L"Software\\TorvaSkinTest";
    torva::unique_hkey m_root;
    torva::unique_hkey m_fonts;
};

// An empty fonts key gives an empty face. Each face added outranks all the earlier ones, so the
// result changes at every step. A face is found from the part of the value name before " & " or "
// (", and REG_EXPAND_SZ values count like REG_SZ ones.
TEST_F(InstalledFace, FirstKnownFaceInOrder) {
    EXPECT_EQ(L"", VxFontPool::ChooseInstalledFace(m_root.get()));
    Add(L"SimSun & NSimSun (TrueType)");
    EXPECT_EQ(L"SimSun", VxFontPool::ChooseInstalledFace(m_root.get()));
    Add(L"宋体 & 新宋体 (TrueType)");
    EXPECT_EQ(L"宋体", VxFontPool::ChooseInstalledFace(m_root.get()));
    Add(L"Microsoft YaHei & Microsoft YaHei UI (TrueType)", REG_EXPAND_SZ);
    EXPECT_EQ(L"Microsoft YaHei", VxFontPool::ChooseInstalledFace(m_root.get()));
    Add(L"微软雅黑 (TrueType)");
    EXPECT_EQ(L"微软雅黑", VxFontPool::ChooseInstalledFace(m_root.get()));
}

// The preferred face is present only as a REG_DWORD value, so it is skipped and the next face in
// order wins. Its name is still cut at the first " (".
TEST_F(InstalledFace, ValuesOfOtherTypesDoNotCount) {
    const DWORD number = 1;
    ASSERT_EQ(ERROR_SUCCESS,
              ::RegSetValueExW(m_fonts.get(), L"微软雅黑 (TrueType)", 0, REG_DWORD,
                               reinterpret_cast<const BYTE*>(&number), sizeof(number)));
    Add(L"Microsoft YaHei (TrueType) & Microsoft YaHei UI (TrueType)");
    EXPECT_EQ(L"Microsoft YaHei", VxFontPool::ChooseInstalledFace(m_root.get()));
}

// The test prefix registers a CJK font as "微软雅黑": the pool picks that face
// and it has glyphs for the program's Chinese texts (drawn on screen by the
// skin_resources_gui test).
TEST(FontPoolPrefix, ChineseTextHasGlyphsInTheDefaultFace) {
    // Clearing the instance makes Instance() build a fresh pool, which picks its face from the
    // installed fonts. The instance is cleared again at the end, so later tests do not share this
    // pool.
    VxFontPool::SetInstance(nullptr);
    VxFontPool& pool = VxFontPool::Instance();
    EXPECT_EQ(L"微软雅黑", pool.GetDefaultFace());
    HFONT font = pool.GetFont(0x0600, false);
    ASSERT_NE(nullptr, font);

    const std::wstring text = L"同意并安装好的取消正在安装TorvaPDF";
    HDC dc = ::CreateCompatibleDC(nullptr);
    ASSERT_NE(nullptr, dc);
    auto deleteDc = torva::scope_exit([&] { ::DeleteDC(dc); });
    // GetGlyphIndicesW measures the font selected into the DC. The old font is put back before the
    // DC is deleted.
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    std::vector<WORD> glyphs(text.size());
    const DWORD result = ::GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()),
                                            glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    ::SelectObject(dc, oldFont);
    ASSERT_NE(GDI_ERROR, result);
    // With GGI_MARK_NONEXISTING_GLYPHS, a character the face cannot draw gets 0xFFFF, so each
    // index must differ from it.
    for (size_t i = 0; i < text.size(); ++i)
        EXPECT_NE(0xFFFF, glyphs[i]) << "no glyph for character " << i;
    VxFontPool::SetInstance(nullptr);
}

}  // namespace
