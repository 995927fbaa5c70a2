// Painting into a 32-bit memory bitmap: the order of backgrounds, hidden
// parents, state colours and fonts, device-context restoration, GDI+ text and
// fills, paint hooks, update regions and the YaHei text-rectangle correction.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "SkinTreeSupport.h"
#include "skin/element/CVxDialog.h"
#include "skin/element/IVxPaintHook.h"
#include "skin/core/VxState.h"
#include "skin/render/VxTextRectFix.h"
#include "skin/style/VxStyleTable.h"

namespace {

using skintree::Canvas;
using skintree::Find;
using skintree::MakeLayout;

// Pure colours, so an exact pixel match tells which element painted a pixel.
constexpr COLORREF kRed = RGB(0xFF, 0, 0);
constexpr COLORREF kGreen = RGB(0, 0xFF, 0);
constexpr COLORREF kBlue = RGB(0, 0, 0xFF);
constexpr COLORREF kYellow = RGB(0xFF, 0xFF, 0);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kNavy = RGB(0, 0, 0x80);
constexpr COLORREF kGray = RGB(0xCC, 0xCC, 0xCC);
constexpr COLORREF kPurple = RGB(0x80, 0, 0x80);
constexpr COLORREF kDarkGreen = RGB(0, 0x80, 0);

// Style classes the tests pick by name. btn has state colours, bghover has a hover background, and
// missing_skin names a skin the table lacks. gp and gpbg draw through GDI+, and yh_off and yh_on
// differ only in yhresizedisable.
const char kStyles[] =
    "<style>"
    "<class name=\"btn\" crtext=\"000080\" crhover=\"FF0000\" crpush=\"00FF00\" font=\"0C00\"/>"
    "<class name=\"bghover\" crbg=\"00FF00\" crbghover=\"0000FF\"/>"
    "<class name=\"missing_skin\" skin=\"no_such_skin\" crbg=\"FF0000\"/>"
    "<class name=\"gp\" gdiplus=\"1\" crtext=\"FFFFFF\" font=\"0C00\" textmode=\"20\"/>"
    "<class name=\"gpbg\" bggdiplus=\"1\" alphabg=\"128\" crbg=\"FF0000\"/>"
    "<class name=\"left\" textmode=\"20\" font=\"0C00\" crtext=\"000000\"/>"
    "<class name=\"parentcolour\" crtext=\"008000\" font=\"0C00\"/>"
    "<class name=\"yh_off\" yhresizedisable=\"1\" font=\"0C00\" crtext=\"000000\"/>"
    "<class name=\"yh_on\" font=\"0C00\" crtext=\"000000\"/>"
    "<class name=\"shadow\" shadow=\"1\" crshadow=\"FF0000\" crtext=\"000000\" font=\"0C00\" "
    "textmode=\"20\"/>"
    "</style>";

class Painting : public ::testing::Test {
protected:
    // Loads a body of 200 x 100, lays it out and paints it onto a white canvas.
    void Paint(const std::string& body, COLORREF background = kWhite) {
        // Each call replaces the layout, so a test can paint several bodies in turn.
        m_layout = MakeLayout("<layer><body>" + body + "</body></layer>");
        ASSERT_TRUE(m_layout);
        m_layout->Arrange(RECT{0, 0, 200, 100});
        Repaint(background);
    }
    void Repaint(COLORREF background = kWhite) {
        // Clearing first keeps pixels left by an earlier draw from passing a check.
        m_canvas.Clear(background);
        m_layout->Draw(m_canvas.Dc(), nullptr);
    }
    CVxWindow* Element(UINT id) { return Find(*m_layout, id); }

    // Members are built in declaration order and destroyed in reverse, so the layout goes before
    // the style tables it was built with.
    std::unique_ptr<skintree::ScopedTables> m_tables =
        std::make_unique<skintree::ScopedTables>(kStyles);
    // The canvas matches the 200 x 100 arrange rectangle.
    Canvas m_canvas{200, 100};
    std::unique_ptr<VxLayout> m_layout;
};

TEST_F(Painting, LaterSiblingsPaintOverEarlierOnesAndChildrenOverParents) {
    Paint(
        "<dlg pos=\"0,0,-0,-0\" crbg=\"FF0000\">"
        "<dlg id=\"1\" pos=\"10,10,110,90\" crbg=\"00FF00\">"
        "<text id=\"2\" pos=\"0,0,50,20\" crbg=\"0000FF\"/></dlg>"
        "<text id=\"3\" pos=\"60,10,150,50\" crbg=\"FFFF00\"/></dlg>");
    EXPECT_EQ(kRed, m_canvas.At(5, 5));
    EXPECT_EQ(kGreen, m_canvas.At(20, 50));
    EXPECT_EQ(kBlue, m_canvas.At(15, 15));
    // Text 2 at 0,0,50,20 inside dialog 1 at 10,10 covers x 10..59, y 10..29. This is its last
    // pixel, since right and bottom are exclusive.
    EXPECT_EQ(kBlue, m_canvas.At(59, 29));
    // Text 3 is a later sibling of dialog 1 and covers x 60..149, y 10..49, so it paints over the
    // green.
    EXPECT_EQ(kYellow, m_canvas.At(60, 10));
    EXPECT_EQ(kYellow, m_canvas.At(109, 49));
    // One row below text 3, the green of dialog 1 shows again.
    EXPECT_EQ(kGreen, m_canvas.At(109, 50));
    // x 110 lies past dialog 1's right edge, so the outer red shows.
    EXPECT_EQ(kRed, m_canvas.At(110, 60));
    EXPECT_EQ(kRed, m_canvas.At(199, 99));
}

TEST_F(Painting, AHiddenParentHidesItsChildren) {
    const std::string body =
        "<dlg pos=\"0,0,-0,-0\" crbg=\"FF0000\">"
        "<dlg id=\"1\" pos=\"10,10,110,90\" crbg=\"00FF00\" show=\"0\">"
        "<text id=\"2\" pos=\"0,0,50,20\" crbg=\"0000FF\"/></dlg></dlg>";
    Paint(body);
    const RECT area = {10, 10, 110, 90};
    // Every pixel of the hidden dialog's 100 x 80 area, 8000 in all, stays the outer red.
    EXPECT_EQ(100 * 80, m_canvas.Count(area, kRed));
    // The child reports itself hidden through its parent alone.
    EXPECT_FALSE(Element(2)->IsVisible());
    // Shown, both paint; hidden again, the child goes with it.
    Element(1)->Show(true);
    Repaint();
    EXPECT_EQ(kBlue, m_canvas.At(15, 15));
    EXPECT_EQ(kGreen, m_canvas.At(100, 80));
    Element(1)->Show(false);
    Repaint();
    EXPECT_EQ(0, m_canvas.Count(area, kBlue));
    EXPECT_EQ(0, m_canvas.Count(area, kGreen));
}

TEST_F(Painting, StateColours) {
    Paint(
        "<dlg id=\"1\" pos=\"0,0,-0,-0\">"
        "<text id=\"2\" pos=\"10,10,190,60\" class=\"btn\">MMMM</text>"
        "<text id=\"3\" pos=\"10,60,190,100\" class=\"btn\" crtext=\"800080\">MMMM</text></dlg>");
    const RECT text = {10, 10, 190, 60};
    const RECT own = {10, 60, 190, 100};
    // The navy pixel count in the normal state is the baseline, and each state must reach more
    // than half of it in its own colour.
    const int normal = m_canvas.Count(text, kNavy);
    EXPECT_GT(normal, 50);
    EXPECT_GT(m_canvas.Count(own, kPurple), 50);

    // In every state row the class colour replaces text 3's own purple crtext. Only the normal row
    // brings the purple back.
    struct Case {
        const char* what;
        DWORD ownState;
        bool parentDisabled;
        COLORREF expected;
        COLORREF expectedOwn;
    } cases[] = {
        {"hovered", VxState::kHover, false, kRed, kRed},
        {"pushed and hovered: the push colour", VxState::kHover | VxState::kPushed, false, kGreen,
         kGreen},
        {"disabled by the parent", 0, true, kGray, kGray},
        {"disabled wins over hover", VxState::kHover | VxState::kPushed, true, kGray, kGray},
        {"back to normal", 0, false, kNavy, kPurple},
    };
    for (const Case& c : cases) {
        // Sets the case's bits on both texts and clears every other bit, so no state from an
        // earlier row carries over.
        for (UINT id : {2u, 3u}) Element(id)->ChangeState(c.ownState, ~c.ownState);
        // Only the parent gets kDisabled, and the texts are disabled through it.
        Element(1)->ChangeState(c.parentDisabled ? VxState::kDisabled : 0,
                                c.parentDisabled ? 0 : VxState::kDisabled);
        Repaint();
        EXPECT_GT(m_canvas.Count(text, c.expected), normal / 2) << c.what;
        EXPECT_GT(m_canvas.Count(own, c.expectedOwn), normal / 2) << c.what;
        // Only the first text's rectangle is checked for stray colours.
        for (COLORREF other : {kNavy, kRed, kGreen, kGray, kPurple}) {
            if (other == c.expected)
                continue;
            EXPECT_EQ(0, m_canvas.Count(text, other)) << c.what;
        }
    }
}

TEST_F(Painting, HoverBackgroundAndMissingSkin) {
    Paint(
        "<text id=\"1\" pos=\"0,0,50,50\" class=\"bghover\"/>"
        "<text id=\"2\" pos=\"50,0,100,50\" class=\"bghover\" crbg=\"FFFF00\"/>"
        "<text id=\"3\" pos=\"100,0,150,50\" class=\"missing_skin\"/>"
        "<text id=\"4\" pos=\"150,0,200,50\" class=\"missing_skin\" crbg=\"00FF00\"/>");
    // Text 1 takes the class crbg, green, and text 2's own yellow crbg wins over it.
    EXPECT_EQ(kGreen, m_canvas.At(25, 25));
    EXPECT_EQ(kYellow, m_canvas.At(75, 25));
    // A named skin wins even when it does not exist: no colour either.
    EXPECT_EQ(kWhite, m_canvas.At(125, 25));
    // Not even the element's own green crbg is painted.
    EXPECT_EQ(kWhite, m_canvas.At(175, 25));
    Element(1)->ChangeState(VxState::kHover, 0);
    Element(2)->ChangeState(VxState::kHover, 0);
    Repaint();
    // On hover, the class crbghover blue replaces both the class colour and text 2's own yellow.
    EXPECT_EQ(kBlue, m_canvas.At(25, 25));
    EXPECT_EQ(kBlue, m_canvas.At(75, 25));
}

TEST_F(Painting, ChildrenInheritTheContainersTextColour) {
    Paint(
        "<dlg pos=\"0,0,-0,-0\" class=\"parentcolour\">"
        "<text pos=\"10,10,190,90\" font=\"0C00\">MMMM</text>"
        "</dlg>");
    // The text sets a font but no colour, so it uses the dark green crtext of its parent's class.
    EXPECT_GT(m_canvas.Count(RECT{10, 10, 190, 90}, kDarkGreen), 20);
}

TEST_F(Painting, TheDeviceContextIsGivenBack) {
    m_layout = MakeLayout(
        "<layer><body><dlg pos=\"0,0,-0,-0\" class=\"parentcolour\" crbg=\"FFFF00\">"
        "<text pos=\"10,10,190,90\" class=\"btn\">MMMM</text></dlg></body></layer>");
    ASSERT_TRUE(m_layout);
    m_layout->Arrange(RECT{0, 0, 200, 100});
    HDC hdc = m_canvas.Dc();
    // Selects a font and sets colours and a mode that no element uses, so any value left behind by
    // Draw shows up in the checks.
    HGDIOBJ font = ::GetStockObject(ANSI_FIXED_FONT);
    HGDIOBJ before = ::SelectObject(hdc, font);
    ::SetTextColor(hdc, RGB(1, 2, 3));
    ::SetBkColor(hdc, RGB(4, 5, 6));
    ::SetBkMode(hdc, OPAQUE);
    m_layout->Draw(hdc, nullptr);
    EXPECT_EQ(font, ::GetCurrentObject(hdc, OBJ_FONT));
    EXPECT_EQ(RGB(1, 2, 3), ::GetTextColor(hdc));
    EXPECT_EQ(RGB(4, 5, 6), ::GetBkColor(hdc));
    EXPECT_EQ(OPAQUE, ::GetBkMode(hdc));
    ::SelectObject(hdc, before);
}

// Brightest channel inside rc.
int Brightest(const Canvas& canvas, const RECT& rc) {
    int brightest = 0;
    for (int y = rc.top; y < rc.bottom; ++y) {
        for (int x = rc.left; x < rc.right; ++x) {
            const COLORREF cr = canvas.At(x, y);
            // With white text on a black background, the brightest channel measures how opaque the
            // text was drawn.
            brightest =
                std::max({brightest, static_cast<int>(GetRValue(cr)),
                          static_cast<int>(GetGValue(cr)), static_cast<int>(GetBValue(cr))});
        }
    }
    return brightest;
}

TEST_F(Painting, GdiplusTextAlpha) {
    const RECT first = {0, 0, 200, 50};
    const RECT second = {0, 50, 200, 100};
    Paint(
        "<text pos=\"0,0,200,50\" class=\"gp\" alphatxt=\"255\">MMMM</text>"
        "<text pos=\"0,50,200,100\" class=\"gp\" alphatxt=\"100\">MMMM</text>",
        RGB(0, 0, 0));
    // Full opacity is drawn at 254: white over black never reaches 255.
    EXPECT_EQ(254, Brightest(m_canvas, first));
    // Alpha 100 over black gives 255 x 100 / 255 = 100, with 2 allowed for rounding.
    EXPECT_NEAR(100, Brightest(m_canvas, second), 2);
    // Without an own alpha the style's (254 by default) applies.
    Paint("<text pos=\"0,0,200,50\" class=\"gp\">MMMM</text>", RGB(0, 0, 0));
    EXPECT_EQ(254, Brightest(m_canvas, first));
}

TEST_F(Painting, GdiplusBackgroundAlphaAndBorder) {
    Paint(
        "<text pos=\"0,0,100,100\" class=\"gpbg\"/>"
        "<text pos=\"110,10,150,50\" border=\"1\"/>",
        RGB(0, 0, 0));
    // Red at alpha 128 over black gives about 255 x 128 / 255 = 128 in the red channel and nothing
    // in green.
    EXPECT_NEAR(128, GetRValue(m_canvas.At(50, 50)), 2);
    EXPECT_EQ(0, GetGValue(m_canvas.At(50, 50)));
    // The default pen and brush of the device context: a black edge, a white inside.
    EXPECT_EQ(RGB(0, 0, 0), m_canvas.At(110, 10));
    EXPECT_EQ(kWhite, m_canvas.At(111, 11));
    EXPECT_EQ(kWhite, m_canvas.At(130, 30));
}

class RecordingHook : public IVxPaintHook {
public:
    explicit RecordingHook(bool done) : m_bDone(done) {}
    // Records each call in order and answers the flag given at construction.
    bool OnElementPaint(CVxWindow*, HDC, bool bAfter) override {
        calls += bAfter ? "after;" : "before;";
        return m_bDone;
    }
    std::string calls;

private:
    bool m_bDone;
};

TEST_F(Painting, PaintHookCanReplaceTheContent) {
    m_layout = MakeLayout(
        "<layer><body><text id=\"1\" pos=\"0,0,100,100\" class=\"btn\" crbg=\"FFFF00\">MMMM</text>"
        "<text id=\"2\" pos=\"100,0,200,100\" class=\"btn\" crbg=\"FFFF00\">MMMM</text></body>"
        "</layer>");
    ASSERT_TRUE(m_layout);
    m_layout->Arrange(RECT{0, 0, 200, 100});
    RecordingHook replacing(true);
    RecordingHook watching(false);
    Element(1)->SetPaintHook(&replacing);
    Element(2)->SetPaintHook(&watching);
    Repaint();
    EXPECT_EQ("before;after;", replacing.calls);
    EXPECT_EQ("before;after;", watching.calls);
    // The background is painted either way; the text only without "done".
    EXPECT_EQ(kYellow, m_canvas.At(2, 98));
    // With its hook answering true, the first element draws no text. The second element, which is
    // only watched, still draws its text.
    EXPECT_EQ(0, m_canvas.Count(RECT{0, 0, 100, 100}, kNavy));
    EXPECT_GT(m_canvas.Count(RECT{100, 0, 200, 100}, kNavy), 50);
}

TEST_F(Painting, OnlyElementsTouchingTheRegionPaint) {
    m_layout = MakeLayout(
        "<layer><body><text pos=\"0,0,50,50\" crbg=\"FF0000\"/>"
        "<text pos=\"100,0,150,50\" crbg=\"0000FF\"/></body></layer>");
    ASSERT_TRUE(m_layout);
    m_layout->Arrange(RECT{0, 0, 200, 100});
    m_canvas.Clear(kWhite);
    HRGN region = ::CreateRectRgn(120, 10, 130, 20);
    m_layout->Draw(m_canvas.Dc(), region);
    ::DeleteObject(region);
    // The region touches only the blue text, so the red one is skipped and this pixel stays white.
    EXPECT_EQ(kWhite, m_canvas.At(25, 25));
    EXPECT_EQ(kBlue, m_canvas.At(110, 40));
}

// Mean column of the dark pixels in rc (-1 when none).
int DarkCentre(const Canvas& canvas, const RECT& rc) {
    long long sum = 0;
    int count = 0;
    for (int y = rc.top; y < rc.bottom; ++y) {
        for (int x = rc.left; x < rc.right; ++x) {
            // A red channel below 0x40 counts as dark, which on white picks out the black text.
            if (GetRValue(canvas.At(x, y)) < 0x40) {
                sum += x;
                ++count;
            }
        }
    }
    // Integer mean over the dark pixels, so a value below 100 means the text sits in the left half
    // of the 200-pixel row.
    return count ? static_cast<int>(sum / count) : -1;
}

TEST_F(Painting, TextModeIsFetchedOnceUnlessForced) {
    Paint(
        "<text id=\"1\" pos=\"0,0,200,50\" class=\"left\">MM</text>"
        "<text id=\"2\" pos=\"0,50,200,100\" class=\"left\" forceupdatestyle=\"1\">MM</text>");
    // Both rows start in the left half under the first table's text mode.
    EXPECT_LT(DarkCentre(m_canvas, RECT{0, 0, 200, 50}), 100);
    EXPECT_LT(DarkCentre(m_canvas, RECT{0, 50, 200, 100}), 100);
    // The class now says right-aligned.
    auto table = std::make_unique<VxStyleTable>();
    table->LoadDocuments(
        {"<style><class name=\"left\" textmode=\"22\" font=\"0C00\" "
         "crtext=\"000000\"/></style>"});
    // Replaces the global style table while the layout stays.
    VxStyleTable::SetInstance(std::move(table));
    Repaint();
    // Text 1 keeps the mode it fetched on its first paint. Text 2 has forceupdatestyle, so it
    // fetches again and moves right.
    EXPECT_LT(DarkCentre(m_canvas, RECT{0, 0, 200, 50}), 100);
    EXPECT_GT(DarkCentre(m_canvas, RECT{0, 50, 200, 100}), 100);
    // A new class brings its own text mode.
    Element(1)->SetAttribute("class", "left", false);
    Repaint();
    EXPECT_GT(DarkCentre(m_canvas, RECT{0, 0, 200, 50}), 100);
}

TEST_F(Painting, ShadowTextDrawsItsShadowBesideTheText) {
    Paint("<text pos=\"10,10,190,90\" class=\"shadow\">MMMM</text>");
    const RECT area = {10, 10, 190, 90};
    int red = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF cr = m_canvas.At(x, y);
            if (GetRValue(cr) > 0xC0 && GetGValue(cr) < 0x60)
                ++red;
        }
    }
    // Both the red shadow and the black text must appear, each in more than 20 pixels.
    EXPECT_GT(red, 20);
    EXPECT_GT(m_canvas.Count(area, RGB(0, 0, 0)), 20);
}

TEST(TextRectFix, Table) {
    struct Case {
        const char* what;
        UINT mode;
        int k;
        bool autoFix;
        RECT rc;
        RECT expected;
    } cases[] = {
        {"bottom, default size: up by 2",
         DT_SINGLELINE | DT_BOTTOM,
         0,
         true,
         {10, 10, 100, 40},
         {10, 8, 100, 38}},
        {"bottom, six larger: up by 14, bottom lowered",
         DT_SINGLELINE | DT_BOTTOM,
         6,
         true,
         {0, 100, 100, 120},
         {0, 86, 100, 121}},
        {"bottom without autofix",
         DT_SINGLELINE | DT_BOTTOM,
         6,
         false,
         {0, 100, 100, 120},
         {0, 86, 100, 106}},
        {"short rectangle: bottom at least top + h + k + 3",
         DT_SINGLELINE | DT_BOTTOM,
         0,
         true,
         {0, 50, 10, 55},
         {0, 48, 10, 65}},
        {"top: up by 3k + 3", DT_SINGLELINE, 6, true, {0, 100, 100, 120}, {0, 79, 100, 99}},
        {"smaller font moves down",
         DT_SINGLELINE,
         -2,
         true,
         {0, 100, 100, 120},
         {0, 103, 100, 123}},
        {"centred: not moved",
         DT_SINGLELINE | DT_VCENTER,
         6,
         true,
         {0, 100, 100, 120},
         {0, 100, 100, 120}},
    };
    // Apply(rc, mode, k, 12, autoFix) takes 12 as h. Bottom alignment moves the rectangle up by 2k
    // + 2, and with autofix the bottom becomes at least old top + h + k + 3. For example, k = 6 on
    // 100..120 gives top 86 and bottom max(106, 121) = 121. Top alignment moves up by 3k + 3, so k
    // = -2 moves down by 3. A centred rectangle is left as it is.
    for (const Case& c : cases) {
        const RECT rc = VxTextRectFix::Apply(c.rc, c.mode, c.k, 12, c.autoFix);
        EXPECT_TRUE(::EqualRect(&c.expected, &rc))
            << c.what << ": " << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom;
    }
}

// Topmost row holding a dark pixel in rc (-1 when none).
int TopInk(const Canvas& canvas, const RECT& rc) {
    // Scans whole rows first, so the first hit is the topmost row.
    for (int y = rc.top; y < rc.bottom; ++y) {
        for (int x = rc.left; x < rc.right; ++x) {
            if (GetRValue(canvas.At(x, y)) < 0x40)
                return y;
        }
    }
    return -1;
}

TEST(TextRectFixPaint, YaHeiDefaultFaceMovesBottomAlignedTextUp) {
    // Tables with the YaHei default face, under which yh_on is corrected and yh_off, which has
    // yhresizedisable, is not.
    skintree::ScopedTables tables(kStyles, "<string/>", L"微软雅黑");
    auto layout = MakeLayout(
        "<layer><body><text pos=\"0,0,100,60\" class=\"yh_on\">MM</text>"
        "<text pos=\"100,0,200,60\" class=\"yh_off\">MM</text></body></layer>");
    ASSERT_TRUE(layout);
    layout->Arrange(RECT{0, 0, 200, 100});
    Canvas canvas(200, 100);
    canvas.Clear(kWhite);
    layout->Draw(canvas.Dc(), nullptr);
    // Both texts use the same font in rectangles of the same height, so the difference in top ink
    // is the shift alone.
    const int corrected = TopInk(canvas, RECT{0, 0, 100, 60});
    const int plain = TopInk(canvas, RECT{100, 0, 200, 60});
    ASSERT_GE(corrected, 0);
    ASSERT_GE(plain, 0);
    // Font 0C00 is 12 pixels larger than the default: k = 12, up by 2k + 2.
    EXPECT_EQ(26, plain - corrected);
}

}  // namespace
