// Layouts loaded from text and laid out in a client area: the layer, the
// three sections, element positions, sizing states, %strN% texts and linear
// layouts, as a window would see them.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "SkinTestSupport.h"
#include "SkinTreeSupport.h"
#include "skin/element/CVxDialog.h"
#include "skin/core/VxState.h"
#include "skin/render/VxTextRender.h"
#include "skin/resources/VxFontPool.h"

namespace {

using skintree::Find;
using skintree::MakeLayout;

// Formats a rectangle as "left,top,right,bottom" for failure messages, so kClient prints as
// "0,0,680,476".
std::string Text(const RECT& rc) {
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) +
           "," + std::to_string(rc.bottom);
}

// Copies both arguments into locals so each expression is evaluated once, then compares all four
// edges with EqualRect. The do/while(0) makes the macro a single statement. Callers wrap braced
// RECT literals in extra parentheses because the commas inside braces would otherwise split the
// macro arguments.
#define EXPECT_RECT(expected, actual)                                           \
    do {                                                                        \
        const RECT expectedRc_ = expected;                                      \
        const RECT actualRc_ = actual;                                          \
        EXPECT_TRUE(::EqualRect(&expectedRc_, &actualRc_))                      \
            << "expected " << Text(expectedRc_) << ", got " << Text(actualRc_); \
    } while (0)

// The client area the tests arrange into. It matches the 680 x 476 layer of the first test, so the
// full header there covers exactly this rectangle.
constexpr RECT kClient = {0, 0, 680, 476};

// String table for the %strN% tests. Id 7 is "ab", id 10003 is empty, and ids 0, 20016 and 20017
// hold the texts the expectations below compare against.
const char kStrings[] =
    "<string><s id=\"0\">微软雅黑</s><s id=\"20016\">不同意</s><s id=\"20017\">同意并安装</s>"
    "<s id=\"10003\"></s><s id=\"7\">ab</s></string>";

// Fixture whose m_tables lives for the whole of each test. Class "padded" supplies the margin of 3
// that the sizing test counts on both sides of element 6.
class LayoutLoad : public ::testing::Test {
protected:
    skintree::ScopedTables m_tables{
        "<style><class name=\"padded\" margin=\"3\"/>"
        "<class name=\"wrap\" textmode=\"10\"/></style>",
        kStrings};
};

// Traces the position rules in a header that covers the whole 680 x 476 window. A minus item
// counts from the far edge, a '|' item counts from the middle, and a w/h item adds to item 1 or 2.
// Children of a dlg are placed inside the dlg's own rectangle.
TEST_F(LayoutLoad, WorkedExamplesInAFullHeader) {
    auto layout = MakeLayout(
        "<layer width=\"680\" height=\"476\"><header height=\"full\">"
        "<text id=\"1\" pos=\"-58,10,-38,30\"/>"
        "<text id=\"2\" pos=\"0,242,-0,265\"/>"
        "<dlg id=\"3\" pos=\"0,320,-0,-0\"><text id=\"4\" pos=\"180,55,320,105\"/></dlg>"
        "<text id=\"5\" pos=\"|-50,|-10,|50,|10\"/>"
        "<text id=\"6\" pos=\"-0,0,-0,0\"/>"
        "<text id=\"7\" pos=\"0,0,w100,h20\"/>"
        "<dlg id=\"8\" pos=\"10,10,-10,-10\"><text id=\"9\" pos=\"0,0,w100,h20\"/></dlg>"
        "</header></layer>");
    ASSERT_TRUE(layout);
    // A full-height header with no body makes the header the whole window, so there is no body
    // section.
    EXPECT_TRUE(layout->HeaderFillsWindow());
    EXPECT_EQ(nullptr, layout->Body());
    layout->Arrange(kClient);
    EXPECT_RECT(kClient, layout->Header()->GetRect());
    // Minus items: 680 - 58 = 622 and 680 - 38 = 642. The plain tops stay at 10 and 30.
    EXPECT_RECT((RECT{622, 10, 642, 30}), Find(*layout, 1)->GetRect());
    EXPECT_RECT((RECT{0, 242, 680, 265}), Find(*layout, 2)->GetRect());
    EXPECT_RECT((RECT{0, 320, 680, 476}), Find(*layout, 3)->GetRect());
    // Offset by dlg 3, which starts at 0,320: top 55 + 320 = 375 and bottom 105 + 320 = 425.
    EXPECT_RECT((RECT{180, 375, 320, 425}), Find(*layout, 4)->GetRect());
    // Centred on the middle 340,238: 340 - 50 = 290, 238 - 10 = 228, 340 + 50 = 390, 238 + 10 =
    // 248.
    EXPECT_RECT((RECT{290, 228, 390, 248}), Find(*layout, 5)->GetRect());
    // "-0" on both x items puts a zero-width rectangle on the right edge.
    EXPECT_RECT((RECT{680, 0, 680, 0}), Find(*layout, 6)->GetRect());
    EXPECT_RECT((RECT{0, 0, 100, 20}), Find(*layout, 7)->GetRect());
    // Dlg 8 spans 10,10 to 670,466, so w100 and h20 give 10 + 100 = 110 and 10 + 20 = 30 inside
    // it.
    EXPECT_RECT((RECT{10, 10, 110, 30}), Find(*layout, 9)->GetRect());
}

// The footer comes first in the text but is still placed at the bottom, and the header's width="5"
// has no effect on its 680 span. The body takes what is left: 476 - 30 = 446.
TEST_F(LayoutLoad, SectionsShareTheClientArea) {
    auto layout = MakeLayout(
        "<layer><footer height=\"30\"><text id=\"3\" pos=\"0,0,-0,-0\"/></footer>"
        "<body><text id=\"2\" pos=\"0,0,-0,-0\"/></body>"
        "<header height=\"40\" width=\"5\"><text id=\"1\" pos=\"0,0,-0,-0\"/></header></layer>");
    ASSERT_TRUE(layout);
    EXPECT_FALSE(layout->HeaderFillsWindow());
    layout->Arrange(kClient);
    EXPECT_RECT((RECT{0, 0, 680, 40}), layout->Header()->GetRect());
    EXPECT_RECT((RECT{0, 40, 680, 446}), layout->Body()->GetRect());
    EXPECT_RECT((RECT{0, 446, 680, 476}), layout->Footer()->GetRect());
    // A "0,0,-0,-0" child covers its whole section, here the footer.
    EXPECT_RECT((RECT{0, 446, 680, 476}), Find(*layout, 3)->GetRect());
    // Later sizes move everything again.
    layout->Arrange(RECT{0, 0, 400, 300});
    // After resizing to 400 x 300, the body runs from 40 to 300 - 30 = 270, and its child follows.
    EXPECT_RECT((RECT{0, 40, 400, 270}), Find(*layout, 2)->GetRect());
}

// With a body present, a "FULL" header does not fill the window. It gets zero height and the body
// takes the whole client area.
TEST_F(LayoutLoad, FullHeaderWithABodyKeepsHeightZero) {
    auto layout = MakeLayout(
        "<layer><header height=\"FULL\"/><body><text id=\"2\" pos=\"0,0,-0,-0\"/></body></layer>");
    ASSERT_TRUE(layout);
    EXPECT_FALSE(layout->HeaderFillsWindow());
    layout->Arrange(kClient);
    EXPECT_RECT((RECT{0, 0, 680, 0}), layout->Header()->GetRect());
    EXPECT_RECT(kClient, layout->Body()->GetRect());
}

// The second body is ignored together with its children, so element 2 is never created.
TEST_F(LayoutLoad, OnlyTheFirstSectionOfANameCounts) {
    auto layout =
        MakeLayout("<layer><body><text id=\"1\"/></body><body><text id=\"2\"/></body></layer>");
    ASSERT_TRUE(layout);
    EXPECT_NE(nullptr, Find(*layout, 1));
    EXPECT_EQ(nullptr, Find(*layout, 2));
}

// Rejects an empty text, an unclosed document, a wrong root element and a root spelt "Layer",
// since element names are matched case-sensitively. Each failure leaves the layout unloaded with
// no body.
TEST_F(LayoutLoad, BadDocumentsDoNotLoad) {
    for (const char* xml : {"", "<layer><body>", "<window><body/></window>", "<Layer/>"}) {
        VxLayout layout;
        skintree::TestCreator creator;
        EXPECT_FALSE(layout.Load(xml, &creator)) << xml;
        EXPECT_FALSE(layout.IsLoaded());
        EXPECT_EQ(nullptr, layout.Body());
    }
    // A failed load clears what an earlier one built.
    VxLayout layout;
    skintree::TestCreator creator;
    // The first load succeeds and builds element 4.
    ASSERT_TRUE(layout.Load("<layer><body><text id=\"4\"/></body></layer>", &creator));
    EXPECT_FALSE(layout.Load("<layer><body>", &creator));
    EXPECT_EQ(nullptr, layout.FindElementById(4));
}

// The comment node, the unknown frobnicate element with its text child 8, and "Text" with a
// capital letter are all dropped. The body keeps only elements 1 and 10.
TEST_F(LayoutLoad, UnknownElementsAreSkippedWithTheirSubtree) {
    auto layout = MakeLayout(
        "<layer><body><!-- a comment --><text id=\"1\"/>"
        "<frobnicate id=\"7\"><text id=\"8\"/></frobnicate>"
        "<Text id=\"9\"/><text id=\"10\"/></body></layer>");
    ASSERT_TRUE(layout);
    EXPECT_EQ(2u, layout->Body()->ChildCount());
    EXPECT_EQ(nullptr, Find(*layout, 7));
    EXPECT_EQ(nullptr, Find(*layout, 8));
    EXPECT_EQ(nullptr, Find(*layout, 9));
    EXPECT_NE(nullptr, Find(*layout, 10));
}

// Numbers are read up to the first non-digit, so "x" becomes 0 and "12abc" becomes 12. A layer
// with no header section returns a null Header().
TEST_F(LayoutLoad, LayerSettings) {
    auto layout = MakeLayout(
        "<layer width=\"300\" height=\"x\" min_width=\"200\" min_height=\"12abc\" "
        "title=\"%str7% 标题\" frame=\"frame_skin\" nomove=\"1\" holdsize=\"1\" layered=\"1\"/>");
    ASSERT_TRUE(layout);
    const VxLayerInfo& layer = layout->Layer();
    EXPECT_EQ(300, layer.m_nWidth);
    EXPECT_EQ(0, layer.m_nHeight);
    EXPECT_EQ(200, layer.m_nMinWidth);
    EXPECT_EQ(12, layer.m_nMinHeight);
    // The title's string ids resolve as texts do: a screen reader announces it.
    EXPECT_EQ(L"ab 标题", layer.m_strTitle);
    EXPECT_EQ("frame_skin", layer.m_strFrame);
    EXPECT_FALSE(layer.m_bMovable);
    EXPECT_TRUE(layer.m_bHoldSize);
    EXPECT_TRUE(layer.m_bLayered);
    EXPECT_EQ(nullptr, layout->Header());

    // A child window does not read nomove, holdsize, resize or noborder.
    auto child = MakeLayout("<layer child=\"1\" nomove=\"1\" holdsize=\"1\" layered=\"1\"/>");
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->Layer().m_bMovable);
    EXPECT_FALSE(child->Layer().m_bHoldSize);
    EXPECT_FALSE(child->Layer().m_bLayered);
    EXPECT_TRUE(child->Layer().m_dwStyle & WS_CHILD);
}

// 144 DPI is 1.5 times 96. Width and height scale (680 to 1020, 476 to 714), but min_width stays
// at 100. Pos numbers scale with their minus flags kept: -30 becomes 45, 10 becomes 15. The layout
// margin scales from 10 to 15, while the fill-space code -2 is kept as it is.
TEST_F(LayoutLoad, DpiAwareLayoutScalesPositionsAndSizes) {
    skintest::ScopedDpi dpi(144, L"test_skin_layout");
    auto layout = MakeLayout(
        "<layer width=\"680\" height=\"476\" min_width=\"100\" dpiaware=\"1\"><body>"
        "<text id=\"1\" pos=\"-30,10,-10,30\" layout_margin_left=\"10\" layout_width=\"-2\"/>"
        "<dlg id=\"2\"><text id=\"3\" pos=\"4,4\"/></dlg></body></layer>");
    ASSERT_TRUE(layout);
    EXPECT_EQ(1020, layout->Layer().m_nWidth);
    EXPECT_EQ(714, layout->Layer().m_nHeight);
    EXPECT_EQ(100, layout->Layer().m_nMinWidth);
    const VxPosition& pos = Find(*layout, 1)->GetPosition();
    const int expected[] = {45, 15, 15, 45};
    const bool minus[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i], pos.Item(i).nValue) << i;
        EXPECT_EQ(minus[i], pos.Item(i).bMinus) << i;
    }
    EXPECT_EQ(15, Find(*layout, 1)->GetLayoutParam().Margins().nLeft);
    EXPECT_EQ(VxWin::kLayoutFillSpace, Find(*layout, 1)->GetLayoutParam().Width());
    // The flag is inherited down the tree.
    EXPECT_TRUE(Find(*layout, 3)->IsDpiAware());
    // The inherited flag scales the grandchild's item too: 4 becomes 6.
    EXPECT_EQ(6, Find(*layout, 3)->GetPosition().Item(0).nValue);

    // Without dpiaware nothing is scaled.
    auto plain =
        MakeLayout("<layer width=\"680\"><body><text id=\"1\" pos=\"-30,10\"/></body></layer>");
    ASSERT_TRUE(plain);
    EXPECT_EQ(680, plain->Layer().m_nWidth);
    EXPECT_EQ(30, Find(*plain, 1)->GetPosition().Item(0).nValue);
}

// Each case shows one token rule. %str0% stays literal, and an unknown id gives an empty string.
// An unclosed token stays as written, and adjacent tokens both resolve. After the malformed
// %str-3%, the later %str7% is also left literal. In "%str7 x%" the digits stop at the space and
// the whole token still resolves. XML entities are decoded before token lookup.
TEST_F(LayoutLoad, StringTokensInTexts) {
    struct Case {
        const char* xml;
        const wchar_t* expected;
    } cases[] = {
        {"%str20016%", L"不同意"},
        {"%str0%", L"%str0%"},
        {"%str99999%", L""},
        {"%str20016", L"%str20016"},
        {"a%str7%%str20017%b", L"aab同意并安装b"},
        {"[%str10003%]", L"[]"},
        {"%str7%,%str-3%,%str7%", L"ab,%str-3%,%str7%"},
        {"%str7 x%", L"ab"},
        {"no tokens &amp; 中文", L"no tokens & 中文"},
    };
    // Each case builds a fresh layout, with the case text as the content of text element 1.
    for (const Case& c : cases) {
        auto layout = MakeLayout(std::string("<layer><body><text id=\"1\">") + c.xml +
                                 "</text></body></layer>");
        ASSERT_TRUE(layout) << c.xml;
        EXPECT_EQ(std::wstring(c.expected), Find(*layout, 1)->GetText()) << c.xml;
    }
}

// The width DrawText gives the text in the pool's font of that code.
int TextWidth(const std::wstring& text, WORD font = 0) {
    // Measures on a zero rectangle with DT_SINGLELINE and keeps only the width.
    return VxTextRender::MeasureGdi(VxFontPool::Instance().GetFont(font, false), text,
                                    RECT{0, 0, 0, 0}, DT_SINGLELINE)
        .cx;
}

// Width "100" with height "full" gives 100 x 200 in a 300 x 200 client. Width 0 and height -5 fall
// back to the measured text. An uppercase "FULL" width is also measured rather than filled.
TEST_F(LayoutLoad, SizingStatesWithoutPos) {
    auto layout = MakeLayout(
        "<layer><body>"
        "<text id=\"1\" width=\"100\" height=\"full\">abc</text>"
        "<text id=\"2\" width=\"0\" height=\"-5\">abc</text>"
        "<text id=\"3\" width=\"FULL\" height=\"20\">abc</text>"
        "<text id=\"4\" width=\"full\" pos=\"1,2,3\">abc</text>"
        "<text id=\"5\" width=\"full\" height=\"full\" pos=\"7,8\">abc</text>"
        "<text id=\"6\" class=\"padded\">abc</text>"
        "</body></layer>");
    ASSERT_TRUE(layout);
    layout->Arrange(RECT{0, 0, 300, 200});
    const int width = TextWidth(L"abc");
    ASSERT_GT(width, 0);
    // The measured height of "abc" in element 2 serves as the reference height for the elements
    // below.
    const int height = Find(*layout, 2)->GetRect().bottom;
    ASSERT_GT(height, 0);
    EXPECT_RECT((RECT{0, 0, 100, 200}), Find(*layout, 1)->GetRect());
    EXPECT_RECT((RECT{0, 0, width, height}), Find(*layout, 2)->GetRect());
    EXPECT_RECT((RECT{0, 0, width, 20}), Find(*layout, 3)->GetRect());
    // One or three items: no position, sized by width/height.
    EXPECT_FALSE(Find(*layout, 4)->GetPosition().IsSet());
    EXPECT_RECT((RECT{0, 0, 300, height}), Find(*layout, 4)->GetRect());
    // Two items: the corner is fixed, width/height are not read.
    EXPECT_RECT((RECT{7, 8, 7 + width, 8 + height}), Find(*layout, 5)->GetRect());
    // Style margins count twice.
    EXPECT_RECT((RECT{0, 0, width + 6, height + 6}), Find(*layout, 6)->GetRect());
}

// A two-item pos fixes only the corner, so SetText re-measures the element and moves its right
// edge to 10 plus the new text width. A four-item pos keeps its rectangle.
TEST_F(LayoutLoad, SetTextResizesOnlyContentSizedElements) {
    auto layout = MakeLayout(
        "<layer><body><text id=\"1\" pos=\"10,10\">a</text>"
        "<text id=\"2\" pos=\"10,40,60,60\">a</text></body></layer>");
    ASSERT_TRUE(layout);
    layout->Arrange(RECT{0, 0, 300, 200});
    CVxWindow* corner = Find(*layout, 1);
    CVxWindow* fixed = Find(*layout, 2);
    const LONG before = corner->GetRect().right;
    corner->SetText(L"a much longer text");
    fixed->SetText(L"a much longer text");
    EXPECT_EQ(10 + TextWidth(L"a much longer text"), corner->GetRect().right);
    EXPECT_GT(corner->GetRect().right, before);
    EXPECT_EQ(10, corner->GetRect().left);
    EXPECT_RECT((RECT{10, 40, 60, 60}), fixed->GetRect());
}

// Setting pos at run time returns S_FALSE and re-places the element in its 300 x 200 parent: 300 -
// 40 = 260, 200 - 30 = 170, and "-0" gives the far edges.
TEST_F(LayoutLoad, RuntimePosAsksTheParentToPlaceAgain) {
    auto layout = MakeLayout("<layer><body><text id=\"1\" pos=\"10,10,20,20\"/></body></layer>");
    ASSERT_TRUE(layout);
    layout->Arrange(RECT{0, 0, 300, 200});
    EXPECT_EQ(S_FALSE, Find(*layout, 1)->SetAttribute("pos", "-40,-30,-0,-0", false));
    EXPECT_RECT((RECT{260, 170, 300, 200}), Find(*layout, 1)->GetRect());
}

// The style enabling gdipluscalctxt is the only difference between elements 1 and 2. Their widths
// must agree within a quarter of the GDI width, and their heights within 8 pixels.
TEST(LayoutMeasure, GdiplusMeasuringAgreesWithGdi) {
    skintree::ScopedTables tables(
        "<style><class name=\"gp\" gdipluscalctxt=\"1\" font=\"0C00\"/>"
        "<class name=\"gdi\" font=\"0C00\"/></style>");
    auto layout = MakeLayout(
        "<layer><body><text id=\"1\" pos=\"0,0\" class=\"gp\">Measured text</text>"
        "<text id=\"2\" pos=\"0,40\" class=\"gdi\">Measured text</text>"
        "<text id=\"3\" pos=\"0,80\" class=\"gp\"></text></body></layer>");
    ASSERT_TRUE(layout);
    layout->Arrange(RECT{0, 0, 400, 200});
    const RECT gp = Find(*layout, 1)->GetRect();
    const RECT gdi = Find(*layout, 2)->GetRect();
    const int gpWidth = gp.right - gp.left;
    const int gdiWidth = gdi.right - gdi.left;
    ASSERT_GT(gdiWidth, 0);
    EXPECT_NEAR(gdiWidth, gpWidth, gdiWidth / 4);
    EXPECT_NEAR(gdi.bottom - gdi.top, gp.bottom - gp.top, 8);
    // Empty text measures 0 x 0.
    EXPECT_EQ(0, Find(*layout, 3)->GetRect().right);
}

// Place builds a fresh layout each time, holding the children in linearlayout 99. By default the
// container runs from 200,24 to 680 - 50 = 630 and 50. m_layout keeps the last layout so tests can
// change its elements afterwards.
class LinearLayout : public LayoutLoad {
protected:
    // Rectangles of the ids, laid out in a 680 x 476 body.
    std::vector<RECT> Place(const std::string& children, std::vector<UINT> ids,
                            const std::string& attributes = "pos=\"200,24,-50,50\"") {
        m_layout = MakeLayout("<layer><body><linearlayout id=\"99\" " + attributes + ">" +
                              children + "</linearlayout></body></layer>");
        // This uses EXPECT because ASSERT cannot be used in a function that returns a value. On
        // failure the empty vector fails the caller's size check.
        EXPECT_TRUE(m_layout);
        std::vector<RECT> rects;
        if (!m_layout)
            return rects;
        m_layout->Arrange(kClient);
        // Every id asked for must exist, because the found pointer is dereferenced without a
        // check.
        for (UINT id : ids) rects.push_back(Find(*m_layout, id)->GetRect());
        return rects;
    }
    std::unique_ptr<VxLayout> m_layout;
};

// Children are laid left to right from the container's corner, each measured in its own font. The
// 5-pixel margins of elements 2 and 4 open each gap: the left margin of 2, then the right margin
// of 2, then the left margin of 4.
TEST_F(LinearLayout, RowOfTextsAndMarginedLinks) {
    const std::vector<RECT> rc = Place(
        "<text id=\"1\">%str20017%</text>"
        "<text id=\"2\" layout_margin_left=\"5\" layout_margin_right=\"5\" font=\"0004\">xy</text>"
        "<text id=\"3\">和</text>"
        "<text id=\"4\" layout_margin_left=\"5\" layout_margin_right=\"5\" font=\"0600\">zz</text>",
        {1, 2, 3, 4});
    ASSERT_EQ(4u, rc.size());
    EXPECT_EQ(200, rc[0].left);
    for (const RECT& r : rc) EXPECT_EQ(24, r.top);
    // Each measured in its own font.
    EXPECT_EQ(TextWidth(L"同意并安装"), rc[0].right - rc[0].left);
    EXPECT_EQ(TextWidth(L"xy", 0x0004), rc[1].right - rc[1].left);
    EXPECT_EQ(TextWidth(L"zz", 0x0600), rc[3].right - rc[3].left);
    // Element 4's font is taller than element 3's default font.
    EXPECT_GT(rc[3].bottom - rc[3].top, rc[2].bottom - rc[2].top);
    EXPECT_EQ(rc[0].right + 5, rc[1].left);
    EXPECT_EQ(rc[1].right + 5, rc[2].left);
    EXPECT_EQ(rc[2].right + 5, rc[3].left);
}

// Fill space takes the container's whole width: 310 - 10 = 300.
TEST_F(LinearLayout, FillSpaceTakesTheLayoutWidth) {
    const std::vector<RECT> rc =
        Place("<text id=\"1\" layout_width=\"-2\">abc</text>", {1}, "pos=\"10,10,310,40\"");
    ASSERT_EQ(1u, rc.size());
    EXPECT_EQ(300, rc[0].right - rc[0].left);
}

// With a spacing of 2, element 1 takes 0 to 30, so element 2 starts at 32. Element 2 is hidden but
// keeps its 40 as a place holder, so the next slot is 32 + 40 + 2 = 74. Hidden element 3 takes no
// room, so element 4 starts at 74.
TEST_F(LinearLayout, HiddenChildrenAndPlaceHolders) {
    const std::string children =
        "<text id=\"1\" layout_width=\"30\">a</text>"
        "<text id=\"2\" layout_width=\"40\" show=\"0\" layout_place_holder=\"1\">b</text>"
        "<text id=\"3\" layout_width=\"50\" show=\"0\">c</text>"
        "<text id=\"4\" layout_width=\"20\" layout_space=\"9\">d</text>";
    const std::vector<RECT> rc =
        Place(children, {1, 2, 3, 4}, "pos=\"0,0,-0,30\" layout_space=\"2\"");
    ASSERT_EQ(4u, rc.size());
    EXPECT_EQ(0, rc[0].left);
    EXPECT_EQ(32, rc[1].left);
    // The hidden child without a place holder takes no room.
    EXPECT_EQ(74, rc[3].left);

    // Showing it, or changing a text, flows the row again.
    Find(*m_layout, 3)->Show(true);
    EXPECT_EQ(74, Find(*m_layout, 3)->GetRect().left);
    EXPECT_EQ(126, Find(*m_layout, 4)->GetRect().left);
    Find(*m_layout, 1)->SetAttribute("layout_width", "10", false);
    Find(*m_layout, 1)->SetText(L"x");
    // With element 1 now 10 wide: element 2 starts at 12, element 3 at 12 + 40 + 2 = 54, and
    // element 4 at 54 + 50 + 2 = 106.
    EXPECT_EQ(106, Find(*m_layout, 4)->GetRect().left);
}

// The reversed row fills from the right edge at 300: element 2 takes 300 - 40 = 260, then element
// 1 takes 260 - 30 = 230. The float is offset from the container's corner: 100 + 5 = 105.
TEST_F(LinearLayout, ReversedRowAndColumnAndFloats) {
    std::vector<RECT> rc = Place(
        "<text id=\"1\" layout_width=\"30\" layout_height=\"10\">a</text>"
        "<text id=\"2\" layout_width=\"40\" layout_height=\"10\">b</text>"
        "<text id=\"3\" layout_float=\"1\" pos=\"5,5,15,15\">c</text>",
        {1, 2, 3}, "pos=\"100,100,300,200\" layout_reverse=\"1\"");
    ASSERT_EQ(3u, rc.size());
    // Last to first from the right edge.
    EXPECT_RECT((RECT{260, 100, 300, 110}), rc[1]);
    EXPECT_RECT((RECT{230, 100, 260, 110}), rc[0]);
    // A float is placed by its own pos, not in the row.
    EXPECT_RECT((RECT{105, 105, 115, 115}), rc[2]);

    rc = Place(
        "<text id=\"1\" layout_width=\"30\" layout_height=\"10\" layout_margin_top=\"3\">a</text>"
        "<text id=\"2\" layout_width=\"40\" layout_height=\"12\">b</text>",
        {1, 2}, "pos=\"100,100,300,200\" layout_orientation=\"1\" layout_space=\"4\"");
    // In a column, the top margin of 3 puts element 1 at 103 to 113. Element 2 follows at 113 + 4
    // = 117 and runs to 117 + 12 = 129.
    EXPECT_RECT((RECT{100, 103, 130, 113}), rc[0]);
    EXPECT_RECT((RECT{100, 117, 140, 129}), rc[1]);

    // Orientation 2 leaves children where they are.
    rc = Place("<text id=\"1\" layout_width=\"30\" layout_height=\"10\">a</text>", {1},
               "pos=\"100,100,300,200\" layout_orientation=\"2\"");
    // Under orientation 2 the child is not moved into the container at 100,100.
    EXPECT_EQ(0, rc[0].left);
}

}  // namespace
