// Layout arithmetic without any element or window: sizing states, content
// size rules, the linear flow, the window's three sections and the styles a
// layer asks for.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "skin/core/IVxWindow.h"
#include "skin/layout/VxContentSize.h"
#include "skin/layout/VxLayerInfo.h"
#include "skin/layout/VxLayoutParam.h"
#include "skin/layout/VxLinearFlow.h"
#include "skin/layout/VxSizing.h"
#include "skin/layout/VxWindowLayout.h"

namespace {

using VxWin::VxLayoutParam;
using VxWin::VxMargins;

// EqualRect compares all four coordinates, so a rectangle of the right size but shifted still
// fails.
bool Same(const RECT& a, const RECT& b) {
    return ::EqualRect(&a, &b) != FALSE;
}

// Formats a rectangle as left,top,right,bottom for failure messages, for example "10,20,40,32".
std::string Text(const RECT& rc) {
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) +
           "," + std::to_string(rc.bottom);
}

using Attrs = std::vector<std::pair<const char*, const char*>>;

// Layout parameters are objects of the element tree and do not copy.
void Apply(VxLayoutParam& param, const Attrs& attributes) {
    // Each pair is set with true as the third argument. A rejected attribute fails the test, but
    // the remaining attributes are still applied.
    for (const auto& attribute : attributes) {
        EXPECT_EQ(S_OK, param.SetAttribute(attribute.first, attribute.second, true));
    }
}

TEST(Sizing, PlaceTable) {
    struct Case {
        VxSizeMode width;
        int fixedWidth;
        VxSizeMode height;
        int fixedHeight;
        int cx;
        int cy;
        RECT expected;
    } cases[] = {
        // Content: the measured 30 x 12.
        {VxSizeMode::Content, 0, VxSizeMode::Content, 0, 200, 100, {10, 20, 40, 32}},
        // Fixed beats content; full takes the offered extent.
        {VxSizeMode::Fixed, 50, VxSizeMode::Full, 0, 200, 100, {10, 20, 60, 120}},
        {VxSizeMode::Full, 0, VxSizeMode::Fixed, 7, 200, 100, {10, 20, 210, 27}},
        // A full axis offered a negative extent stays empty, never inverted.
        {VxSizeMode::Full, 0, VxSizeMode::Full, 0, -5, -1, {10, 20, 10, 20}},
    };
    // Every case places at (10,20) with a measured content of 30 x 12. Content gives right
    // 10+30=40 and bottom 20+12=32. A fixed width of 50 gives right 60, and a full height offered
    // 100 gives bottom 120.
    for (const Case& c : cases) {
        VxSizing sizing;
        sizing.width = c.width;
        sizing.nFixedWidth = c.fixedWidth;
        sizing.height = c.height;
        sizing.nFixedHeight = c.fixedHeight;
        const RECT rc = sizing.Place(10, 20, c.cx, c.cy, SIZE{30, 12});
        EXPECT_TRUE(Same(c.expected, rc)) << Text(rc);
    }
}

TEST(LayoutParam, DefaultsAndHresults) {
    VxLayoutParam param;
    EXPECT_EQ(VxWin::kLayoutWrapContent, param.Width());
    EXPECT_EQ(VxWin::kLayoutWrapContent, param.Height());
    EXPECT_EQ(0, param.MinWidth());
    // 2147483647 is INT_MAX, the default maximum, so an unset maximum height bounds nothing.
    EXPECT_EQ(2147483647, param.MaxHeight());
    EXPECT_FALSE(param.IsFloat());
    // An unsupported attribute reports E_FAIL rather than being passed over silently.
    // layout_place_holder is accepted and turns IsPlaceHolder on.
    EXPECT_EQ(E_FAIL, param.SetAttribute("layout_gravity", "1", true));
    EXPECT_EQ(S_OK, param.SetAttribute("layout_place_holder", "1", true));
    EXPECT_TRUE(param.IsPlaceHolder());
}

// Scales by 1.5 and counts relayout requests.
class FakeOwner : public VxWin::IVxWindow {
public:
    void RequestRelayout() override { ++relayouts; }
    // The cast truncates toward zero, so 20 scales to 30 and 11 to 16 (16.5 cut down), which is
    // what the table below expects.
    int ScaleUp(int v) const override { return static_cast<int>(1.5f * v); }
    int ScaleDown(int v) const override { return static_cast<int>(v / 1.5f); }
    int relayouts = 0;
};

TEST(LayoutParam, ScalingKeepsTheSpecialSizes) {
    FakeOwner owner;
    VxLayoutParam param(&owner);
    struct Case {
        const char* name;
        const char* value;
        int expected;
    } cases[] = {
        {"layout_width", "-1", -1}, {"layout_width", "-2", -2},  {"layout_width", "-3", 0},
        {"layout_width", "20", 30}, {"layout_height", "-2", -2}, {"layout_height", "11", 16},
    };
    // With false as the third argument, sizes read back scaled by the owner. -1 and -2 stay as
    // they are, -3 reads back as 0, 20 becomes 30 and 11 becomes 16.
    for (const Case& c : cases) {
        ASSERT_EQ(S_OK, param.SetAttribute(c.name, c.value, false));
        const int actual = std::string(c.name) == "layout_width" ? param.Width() : param.Height();
        EXPECT_EQ(c.expected, actual) << c.name << "=" << c.value;
    }
    // A new size request waits for the next layout.
    EXPECT_EQ(0, owner.relayouts);
    // These three sets each raise the owner's relayout count by one. The six size sets above left
    // the count at 0.
    param.SetAttribute("layout_margin_left", "10", false);
    param.SetAttribute("layout_max_width", "100", false);
    param.SetAttribute("layout_float", "1", false);
    EXPECT_EQ(3, owner.relayouts);
    // Margins and maximum widths are scaled as well: 10 becomes 15 and 100 becomes 150.
    EXPECT_EQ(15, param.Margins().nLeft);
    EXPECT_EQ(150, param.MaxWidth());
    // layout_float is a switch, not a length.
    EXPECT_TRUE(param.IsFloat());
    // This set uses true as the third argument and requests no relayout, so the count stays at 3.
    param.SetAttribute("layout_margin_top", "4", true);
    EXPECT_EQ(3, owner.relayouts);
}

TEST(ContentSize, RuleTable) {
    struct Case {
        const char* name;
        Attrs param;
        SIZE offered;
        SIZE expected;
        int measures;
    };
    const std::vector<Case> cases = {
        {"text plus twice the margins", {}, {300, 40}, {54, 20}, 1},
        {"layout_width -2 takes the offered width",
         {{"layout_width", "-2"}},
         {300, 40},
         {300, 20},
         1},
        {"fixed width, measured height", {{"layout_width", "80"}}, {300, 40}, {80, 20}, 1},
        {"min raises", {{"layout_min_width", "70"}}, {300, 40}, {70, 20}, 1},
        {"max lowers after min",
         {{"layout_min_width", "70"}, {"layout_max_width", "60"}},
         {300, 40},
         {60, 20},
         1},
        {"height -2", {{"layout_height", "-2"}}, {300, 40}, {54, 40}, 1},
        {"no -1: fixed sizes, no bounds",
         {{"layout_width", "5"}, {"layout_height", "6"}, {"layout_min_width", "70"}},
         {300, 40},
         {5, 6},
         0},
        {"no -1: -2 keeps the offered size",
         {{"layout_width", "-2"}, {"layout_height", "-2"}},
         {300, 40},
         {300, 40},
         0},
    };
    // The measure callback returns 50 x 12 and counts its calls. With a horizontal margin of 2 and
    // a vertical margin of 4, the plain case yields 50+2*2=54 by 12+2*4=20. The cases expecting 0
    // measures show that when no axis is -1 the callback is skipped, and that layout_min_width 70
    // is then not applied to a fixed width of 5.
    for (const Case& c : cases) {
        VxLayoutParam param;
        Apply(param, c.param);
        int measured = 0;
        const SIZE size = VxContentSize::Compute(VxPosition(), param, c.offered, 2, 4, [&] {
            ++measured;
            return SIZE{50, 12};
        });
        EXPECT_EQ(c.expected.cx, size.cx) << c.name;
        EXPECT_EQ(c.expected.cy, size.cy) << c.name;
        EXPECT_EQ(c.measures, measured) << c.name;
    }
}

TEST(ContentSize, FourItemPosIsMeasuredAgainstTheOfferedBox) {
    VxPosition pos;
    pos.Parse("10,|-5,-10,|5");
    bool measured = false;
    const SIZE size = VxContentSize::Compute(pos, VxLayoutParam(), {200, 50}, 0, 0, [&] {
        measured = true;
        return SIZE{1, 1};
    });
    // The callback never runs here: both extents come from the position against the offered 200 x
    // 50. The width is 200 less 10 on each side, which is 180.
    EXPECT_FALSE(measured);
    EXPECT_EQ(180, size.cx);
    EXPECT_EQ(10, size.cy);
}

TEST(ContentSize, TextBoxTable) {
    const RECT element = {100, 50, 160, 70};
    struct Case {
        const char* name;
        Attrs param;
        SIZE offered;
        bool wordBreak;
        RECT expected;
    };
    const std::vector<Case> cases = {
        {"own rectangle less the margins", {}, {0, 0}, false, {103, 52, 157, 68}},
        {"offered size at the top-left", {}, {200, 30}, false, {103, 52, 297, 78}},
        {"word breaking opens the bottom", {}, {200, 30}, true, {103, 52, 297, 32767}},
        {"layout_width replaces the width",
         {{"layout_width", "40"}},
         {200, 30},
         false,
         {103, 52, 143, 78}},
        {"-2 takes the offered width",
         {{"layout_width", "-2"}},
         {200, 30},
         false,
         {103, 52, 303, 78}},
        {"bounded by the maximum",
         {{"layout_max_width", "20"}},
         {200, 30},
         false,
         {103, 52, 123, 78}},
    };
    for (const Case& c : cases) {
        VxLayoutParam param;
        Apply(param, c.param);
        // The element is {100,50,160,70} with margins 3 and 2, so its own rectangle shrinks to
        // 103,52,157,68. An offered 200 x 30 starts at the element's top-left: right is
        // 100+200-3=297 and bottom is 50+30-2=78. Word breaking sets the bottom to 32767. A width
        // from layout_width or -2 is added to the inset left edge, so 40 gives 143 and -2 gives
        // 103+200=303.
        const RECT box = VxContentSize::TextBox(element, c.offered, 3, 2, c.wordBreak, param);
        EXPECT_TRUE(Same(c.expected, box)) << c.name << ": " << Text(box);
    }
}

struct FlowChild {
    SIZE size;
    VxMargins margins;
};

// Places children one after another like a linear layout whose children keep
// their measured size.
std::vector<RECT> Flow(const RECT& layout, int orientation, bool reverse, int space,
                       const std::vector<FlowChild>& children) {
    // Next returns the top-left for a child of the given size and margins. Placed must then get
    // the final rectangle so the flow advances past it and its margins before the next child.
    VxLinearFlow flow(layout, orientation, reverse, space);
    std::vector<RECT> placed;
    for (const FlowChild& child : children) {
        const POINT pt = flow.Next(child.margins, child.size);
        const RECT rc = {pt.x, pt.y, pt.x + child.size.cx, pt.y + child.size.cy};
        flow.Placed(rc, child.margins);
        placed.push_back(rc);
    }
    return placed;
}

TEST(LinearFlow, RowsAndColumnsBothWays) {
    const RECT layout = {200, 24, 630, 50};
    const std::vector<FlowChild> children = {
        {{40, 12}, {}},
        {{30, 12}, {5, 0, 5, 0}},
        {{20, 12}, {0, 3, 0, 0}},
    };
    struct Case {
        const char* name;
        int orientation;
        bool reverse;
        int space;
        std::vector<RECT> expected;
    };
    // Tracing "row with spacing": the first child ends at 240. The second starts at 240+4+5=249
    // (spacing plus its left margin) and ends at 279. The third starts at 279+5+4=288, and its top
    // margin of 3 moves it down to 27. A reversed row starts at the right edge: 630-40=590, then
    // 590-4-5-30=551.
    const std::vector<Case> cases = {
        {"row", 0, false, 0, {{200, 24, 240, 36}, {245, 24, 275, 36}, {280, 27, 300, 39}}},
        {"row with spacing",
         0,
         false,
         4,
         {{200, 24, 240, 36}, {249, 24, 279, 36}, {288, 27, 308, 39}}},
        {"reversed row", 0, true, 4, {{590, 24, 630, 36}, {551, 24, 581, 36}, {522, 27, 542, 39}}},
        {"column", 1, false, 2, {{200, 24, 240, 36}, {205, 38, 235, 50}, {200, 55, 220, 67}}},
        {"reversed column",
         1,
         true,
         2,
         {{200, 38, 240, 50}, {205, 24, 235, 36}, {200, 10, 220, 22}}},
    };
    for (const Case& c : cases) {
        const std::vector<RECT> placed = Flow(layout, c.orientation, c.reverse, c.space, children);
        ASSERT_EQ(c.expected.size(), placed.size());
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_TRUE(Same(c.expected[i], placed[i]))
                << c.name << " #" << i << ": " << Text(placed[i]);
        }
    }
}

TEST(LinearFlow, OtherOrientationsDoNotArrange) {
    // Orientation 0 flows as a row and 1 as a column. Any other value, such as 2 or -1, makes the
    // flow not arrange.
    EXPECT_TRUE(VxLinearFlow(RECT{}, 0, false, 0).Arranges());
    EXPECT_TRUE(VxLinearFlow(RECT{}, 1, false, 0).Arranges());
    EXPECT_FALSE(VxLinearFlow(RECT{}, 2, false, 0).Arranges());
    EXPECT_FALSE(VxLinearFlow(RECT{}, -1, false, 0).Arranges());
}

// A section of fixed height that takes whatever it is offered.
struct FakeSection {
    int height;  // -1: fills the offered height
    std::vector<RECT> offers;
    VxWindowLayout::Offer Offer() {
        // Each call records the box it was offered. It returns a rectangle of the section's own
        // height, or the whole offered height when height is negative.
        return [this](int x, int y, int cx, int cy) {
            offers.push_back(RECT{x, y, x + cx, y + cy});
            return RECT{x, y, x + cx, height < 0 ? y + cy : y + height};
        };
    }
};

TEST(WindowLayout, HeaderOnTopFooterAtTheBottomBodyBetween) {
    FakeSection header{40, {}};
    FakeSection body{-1, {}};
    FakeSection footer{30, {}};
    // The header is offered the whole 680 x 476 and takes 40. The footer is offered twice; its
    // second offer sits at the bottom, 476-30=446. The body gets what lies between, 40 to 446.
    VxWindowLayout::Arrange(RECT{0, 0, 680, 476}, header.Offer(), body.Offer(), footer.Offer());
    ASSERT_EQ(1u, header.offers.size());
    EXPECT_TRUE(Same(RECT{0, 0, 680, 476}, header.offers[0]));
    ASSERT_EQ(2u, footer.offers.size());
    EXPECT_TRUE(Same(RECT{0, 446, 680, 476}, footer.offers[1])) << Text(footer.offers[1]);
    ASSERT_EQ(1u, body.offers.size());
    EXPECT_TRUE(Same(RECT{0, 40, 680, 446}, body.offers[0])) << Text(body.offers[0]);
}

TEST(WindowLayout, MissingSectionsCountAsZero) {
    FakeSection body{-1, {}};
    // A default-constructed Offer counts as a section of height zero, so the body gets the whole
    // rectangle.
    VxWindowLayout::Arrange(RECT{0, 0, 300, 200}, VxWindowLayout::Offer(), body.Offer(),
                            VxWindowLayout::Offer());
    ASSERT_EQ(1u, body.offers.size());
    EXPECT_TRUE(Same(RECT{0, 0, 300, 200}, body.offers[0]));

    FakeSection header{10, {}};
    // With a zero-width rectangle, the header is never offered anything.
    VxWindowLayout::Arrange(RECT{0, 0, 0, 200}, header.Offer(), VxWindowLayout::Offer(),
                            VxWindowLayout::Offer());
    EXPECT_TRUE(header.offers.empty());
}

TEST(LayerStyles, DerivedFromTheSwitches) {
    struct Case {
        const char* name;
        VxLayerSwitches switches;
        DWORD style;
        DWORD exStyle;
    } cases[] = {
        {"plain",
         {},
         WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX,
         WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE},
        {"resizable",
         {false, false, false, true, false},
         WS_POPUP | WS_SYSMENU | WS_MAXIMIZEBOX | WS_MINIMIZEBOX | WS_THICKFRAME,
         WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE},
        {"layered app window without border",
         {true, true, false, false, true},
         WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX,
         WS_EX_CONTROLPARENT | WS_EX_APPWINDOW | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST},
        {"child drops layered and keeps the tab stop",
         {false, true, true, true, true},
         WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_MAXIMIZEBOX,
         WS_EX_CONTROLPARENT},
    };
    // Both outputs start at 0, so each case checks the complete style pair that DeriveStyles
    // writes. For example, the child case replaces WS_POPUP with WS_CHILD and leaves only
    // WS_EX_CONTROLPARENT in the extended style.
    for (const Case& c : cases) {
        DWORD style = 0;
        DWORD exStyle = 0;
        VxLayerInfo::DeriveStyles(c.switches, &style, &exStyle);
        EXPECT_EQ(c.style, style) << c.name;
        EXPECT_EQ(c.exStyle, exStyle) << c.name;
    }
}

}  // namespace
