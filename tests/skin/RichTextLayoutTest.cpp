// Rich-text markup layout with fixed character widths (10 pixels, 12 in
// bold, wider by the size step), 16 pixels high, lines 20 apart, in a text
// rectangle 100 pixels wide.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "skin/richtext/VxRichTextLayout.h"

namespace {

class FixedMeasure : public IVxRichMeasure {
public:
    static int CharWidth(WORD font) {
        return ((font & 0x0004) ? 12 : 10) + static_cast<signed char>(font >> 8);
    }
    SIZE Measure(WORD font, std::wstring_view text) override {
        return SIZE{static_cast<LONG>(text.size()) * CharWidth(font), 16};
    }
    int Fit(WORD font, std::wstring_view text, int maxWidth) override {
        const int fit = maxWidth / CharWidth(font);
        return std::max(0, std::min(fit, static_cast<int>(text.size())));
    }
    SIZE ImageSize(UINT id) override { return id == 5 ? SIZE{24, 24} : SIZE{0, 0}; }
};

VxRichLayoutResult Lay(const char* markup, int width = 100, bool images = false) {
    const std::string xml = std::string("<richtext>") + markup + "</richtext>";
    TiXmlDocument document;
    document.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
    EXPECT_FALSE(document.Error()) << markup;
    VxRichLayoutParams params;
    params.rcText = RECT{0, 0, width, 200};
    params.nStartX = 0;
    params.nLineSpacing = 20;
    params.bImages = images;
    FixedMeasure measure;
    return VxRichTextLayout(params, measure).Run(*document.RootElement());
}

struct ExpectedRun {
    const wchar_t* text;
    int x, y;
    WORD font;
};

void ExpectRuns(const char* markup, const std::vector<ExpectedRun>& expected, int width = 100) {
    const VxRichLayoutResult result = Lay(markup, width);
    ASSERT_EQ(expected.size(), result.runs.size()) << markup;
    for (size_t i = 0; i < expected.size(); ++i) {
        const VxRichRun& run = result.runs[i];
        EXPECT_EQ(expected[i].text, run.strText) << markup << " #" << i;
        EXPECT_EQ(expected[i].x, run.rc.left) << markup << " #" << i;
        EXPECT_EQ(expected[i].y, run.rc.top) << markup << " #" << i;
        EXPECT_EQ(expected[i].font, run.wFont) << markup << " #" << i;
    }
}

TEST(RichTextLayoutTest, TextWrapsAtCharactersAndFontsNest) {
    struct Case {
        const char* markup;
        int width;
        std::vector<ExpectedRun> runs;
    } cases[] = {
        // A long text wraps at character boundaries, one line per line spacing.
        {"abcdefghijklmnopqrstuvwxy",
         100,
         {{L"abcdefghij", 0, 0, 0}, {L"klmnopqrst", 0, 20, 0}, {L"uvwxy", 0, 40, 0}}},
        // A line takes one character even when that is wider than the line.
        {"abc", 5, {{L"a", 0, 0, 0}, {L"b", 0, 20, 0}, {L"c", 0, 40, 0}}},
        // Nothing fits after earlier text: the rest starts the next line.
        {"abcdefghi<b>jk</b>", 100, {{L"abcdefghi", 0, 0, 0}, {L"jk", 0, 20, 4}}},
        // Bold italic inside bold; the font reverts after each element.
        {"a<b>b<i>c</i>d</b>e",
         100,
         {{L"a", 0, 0, 0}, {L"b", 10, 0, 4}, {L"c", 22, 0, 5}, {L"d", 34, 0, 4}, {L"e", 46, 0, 0}}},
        {"<U>a</U><s size='4'>b</s>", 100, {{L"a", 0, 0, 2}, {L"b", 10, 0, 0x0400}}},
        {"ab<br/>cd", 100, {{L"ab", 0, 0, 0}, {L"cd", 0, 20, 0}}},
        // An offset past the right edge continues on the next line (0x96 = 150).
        {"<o offset='96'/>ab", 100, {{L"ab", 50, 20, 0}}},
        {"<g align='c'>a</g><g align='b'>b</g>", 100, {{L"a", 0, 2, 0}, {L"b", 10, 4, 0}}},
        // Unknown elements are plain containers.
        {"<x>a<y>b</y></x>", 100, {{L"a", 0, 0, 0}, {L"b", 10, 0, 0}}},
    };
    for (const Case& c : cases) ExpectRuns(c.markup, c.runs, c.width);
}

TEST(RichTextLayoutTest, ColourAppliesToItsContentOnly) {
    const VxRichLayoutResult result = Lay("<c color='FF8000'>a</c>b");
    ASSERT_EQ(2u, result.runs.size());
    EXPECT_EQ(RGB(0xFF, 0x80, 0x00), result.runs[0].crText);
    EXPECT_EQ(kVxNoColor, result.runs[1].crText);
}

TEST(RichTextLayoutTest, LinksAreWholeUnitsWithTheirIdsAndColours) {
    struct Case {
        const char* markup;
        RECT rc;
        int id;
    } cases[] = {
        {"abc<a id='3'>xy</a>", RECT{30, 0, 50, 16}, 3},
        // Does not fit at the end of the line: moves whole to the next one.
        {"abcdefgh<a id='7'>link</a>", RECT{0, 20, 40, 36}, 7},
        // Longer than a line: stays whole where the line starts.
        {"<a id='9'>abcdefghijkl</a>", RECT{0, 0, 120, 16}, 9},
        {"<a>ab</a>", RECT{0, 0, 20, 16}, 0},
        {"a<a id='4'>b<b>c</b></a>d", RECT{10, 0, 30, 16}, 4},
    };
    for (const Case& c : cases) {
        const VxRichLayoutResult result = Lay(c.markup);
        ASSERT_EQ(1u, result.links.size()) << c.markup;
        const VxRichLink& link = result.links[0];
        EXPECT_EQ(c.id, link.nId) << c.markup;
        EXPECT_TRUE(EqualRect(&c.rc, &link.rc))
            << c.markup << ": " << link.rc.left << "," << link.rc.top << "," << link.rc.right << ","
            << link.rc.bottom;
    }
    const VxRichLayoutResult text = Lay("a<a id='4'>b<b>c</b></a>d");
    EXPECT_EQ(L"bc", text.links[0].strText);
    ASSERT_EQ(2u, text.runs.size());  // link text is drawn with the links, not as runs
    EXPECT_EQ(30, text.runs[1].rc.left);

    const VxRichLink coloured = Lay("<a id='1' color='112233' hover_color='445566'>x</a>").links[0];
    EXPECT_EQ(RGB(0x11, 0x22, 0x33), coloured.crColor);
    EXPECT_EQ(RGB(0x44, 0x55, 0x66), coloured.crHover);
    EXPECT_EQ(kVxNoColor, Lay("<a id='1'>x</a>").links[0].crColor);
}

TEST(RichTextLayoutTest, InlineImagesOnlyInTheExtendedControl) {
    const VxRichLayoutResult with = Lay("<img src='5'/>a", 100, true);
    ASSERT_EQ(1u, with.images.size());
    EXPECT_EQ(24, with.images[0].rc.right);
    EXPECT_EQ(24, with.runs[0].rc.left);
    const VxRichLayoutResult without = Lay("<img src='5'/>a", 100, false);
    EXPECT_TRUE(without.images.empty());
    EXPECT_EQ(0, without.runs[0].rc.left);
}

// An offset passing the right edge goes on from the left of the lines below;
// the lines passed are counted, so a huge offset in a narrow control takes no
// longer than a small one.
TEST(RichTextLayoutTest, OffsetsWrapByCountingTheLinesTheyPass) {
    struct Case {
        const char* markup;
        int width;
        int x, y;  // where the text after the offset starts
    } cases[] = {
        {"<o offset='28'/>a", 100, 40, 0},    // 0x28 = 40: same line
        {"<o offset='64'/>a", 100, 0, 20},    // 100: the edge, nothing fits after it
        {"<o offset='65'/>a", 100, 1, 20},    // one pixel past it
        {"<o offset='1F5'/>a", 100, 1, 100},  // 501: five lines down
        {"a<o offset='5A'/>b", 100, 0, 20},   // 10 + 90 = 100, b does not fit
        {"<o offset='50'/>a", 30, 20, 40},    // 80 in a 30-pixel line: two lines
    };
    for (const Case& c : cases) {
        const VxRichLayoutResult result = Lay(c.markup, c.width);
        ASSERT_FALSE(result.runs.empty()) << c.markup;
        EXPECT_EQ(c.x, result.runs.back().rc.left) << c.markup;
        EXPECT_EQ(c.y, result.runs.back().rc.top) << c.markup;
    }

    // 0x40000000 pixels in a one-pixel line are a billion lines, walked one by
    // one for seconds per paint; 0xFFFFFFFF more are held at the coordinates'
    // limit.
    const auto start = std::chrono::steady_clock::now();
    const VxRichLayoutResult huge = Lay("<o offset='40000000'/>a<o offset='FFFFFFFF'/>b", 1);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(2u, huge.runs.size());
    EXPECT_GT(huge.runs[0].rc.top, 1 << 20);
    EXPECT_LE(huge.runs[1].rc.top, 1 << 25) << "saturated, never wrapped round";
    EXPECT_GE(huge.runs[1].rc.top, huge.runs[0].rc.top);
    EXPECT_LT(elapsed, std::chrono::milliseconds(500));
}

}  // namespace
