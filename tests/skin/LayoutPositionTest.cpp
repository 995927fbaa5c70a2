// The position language: parsing of the four flags, items and counts, and
// the coordinates items give inside an available rectangle.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "skin/layout/VxPosition.h"
#include "skin/resources/VxScaleMath.h"

namespace {

struct PlaceCase {
    const char* pos;
    RECT avail;
    RECT expected;  // left, top, right, bottom from items 1-4
};

// The rectangle a four-item pos gives inside rcAvail, as a container places it.
RECT PlaceRect(const VxPosition& pos, const RECT& avail) {
    const POINT origin = pos.Origin(avail);
    const SIZE size = pos.RectSize(avail.right - avail.left, avail.bottom - avail.top);
    return RECT{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
}

class PositionPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PositionPlacement, GivesTheRectangle) {
    const PlaceCase& c = GetParam();
    VxPosition pos;
    pos.Parse(c.pos);
    ASSERT_TRUE(pos.IsRect()) << c.pos;
    const RECT rc = PlaceRect(pos, c.avail);
    EXPECT_EQ(c.expected.left, rc.left) << c.pos;
    EXPECT_EQ(c.expected.top, rc.top) << c.pos;
    EXPECT_EQ(c.expected.right, rc.right) << c.pos;
    EXPECT_EQ(c.expected.bottom, rc.bottom) << c.pos;
}

constexpr RECT kHeader = {0, 0, 680, 476};

INSTANTIATE_TEST_SUITE_P(Cases, PositionPlacement,
                         ::testing::Values(
                             // The program's own layouts.
                             PlaceCase{"-58,10,-38,30", kHeader, {622, 10, 642, 30}},
                             PlaceCase{"0,242,-0,265", kHeader, {0, 242, 680, 265}},
                             PlaceCase{"0,320,-0,-0", kHeader, {0, 320, 680, 476}},
                             PlaceCase{"180,55,320,105", {0, 320, 680, 476}, {180, 375, 320, 425}},
                             // Centred both ways.
                             PlaceCase{"|-50,|-10,|50,|10", kHeader, {290, 228, 390, 248}},
                             // The message box's half-height block: N above and N below the middle.
                             PlaceCase{"102,|-30,-25,|30", {0, 0, 400, 201}, {102, 70, 375, 130}},
                             // The far edge itself: zero width at the right edge.
                             PlaceCase{"-0,0,-0,0", kHeader, {680, 0, 680, 0}},
                             // w/h add the raw numbers of items 1 and 2.
                             PlaceCase{"0,0,w100,h20", {10, 10, 200, 200}, {10, 10, 110, 30}},
                             PlaceCase{"5,7,w100,h20", {10, 10, 200, 200}, {15, 17, 115, 37}},
                             PlaceCase{"-50,-30,w20,h10", {0, 0, 100, 100}, {50, 70, 70, 40}},
                             // Odd extents: the middle is truncated.
                             PlaceCase{"|0,|0,|1,|1", {10, 10, 21, 21}, {15, 15, 16, 16}},
                             // An empty number is 0; digits stop at the first other character.
                             PlaceCase{",|,-,12px", {0, 0, 100, 50}, {0, 25, 100, 12}},
                             // Flags only in their order: "-|5" reads "-" then the number "|5" = 0.
                             PlaceCase{"-|5,0,-0,10", {0, 0, 100, 50}, {100, 0, 100, 10}}));

TEST(Position, ItemCountDecidesWhetherThereIsAPosition) {
    struct Case {
        const char* text;
        int count;
        bool set;
    } cases[] = {
        {"", 0, false},       {"10", 1, false},       {"10,20", 2, true}, {"1,2,3", 3, false},
        {"1,2,3,4", 4, true}, {"1,2,3,4,5", 4, true}, {",", 2, true},
    };
    for (const Case& c : cases) {
        VxPosition pos;
        pos.Parse(c.text);
        EXPECT_EQ(c.count, pos.Count()) << c.text;
        EXPECT_EQ(c.set, pos.IsSet()) << c.text;
    }
}

TEST(Position, SettingAgainReplacesEveryItem) {
    VxPosition pos;
    pos.Parse("|-1,-2,w3,h4");
    pos.Parse("7,8");
    EXPECT_EQ(2, pos.Count());
    EXPECT_FALSE(pos.Item(0).bCenter);
    EXPECT_FALSE(pos.Item(1).bMinus);
    EXPECT_EQ(7, pos.Item(0).nValue);
    // Missing items read as 0 without flags.
    EXPECT_EQ(0, pos.Item(2).nValue);
    EXPECT_FALSE(pos.Item(3).bMinus);
}

TEST(Position, ScalingMultipliesNumbersNeverFlags) {
    VxPosition pos;
    pos.Parse("-30,10,-10,30", [](int v) { return static_cast<int>(1.5f * v); });
    ASSERT_EQ(4, pos.Count());
    const VxPosItem expected[] = {
        {false, true, 45}, {false, false, 15}, {false, true, 15}, {false, false, 45}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i].bCenter, pos.Item(i).bCenter) << i;
        EXPECT_EQ(expected[i].bMinus, pos.Item(i).bMinus) << i;
        EXPECT_EQ(expected[i].nValue, pos.Item(i).nValue) << i;
    }
}

TEST(Position, WidthAdditionHappensBeforeScaling) {
    VxPosition pos;
    pos.Parse("10,0,w20,h5", [](int v) { return v * 2; });
    EXPECT_EQ(20, pos.Item(0).nValue);
    EXPECT_EQ(60, pos.Item(2).nValue);
    EXPECT_EQ(10, pos.Item(3).nValue);
}

TEST(Position, ResolveTable) {
    struct Case {
        VxPosItem item;
        int nearEdge;
        int farEdge;
        int expected;
    } cases[] = {
        {{false, false, 5}, 10, 110, 15}, {{false, true, 5}, 10, 110, 105},
        {{true, false, 5}, 10, 110, 65},  {{true, true, 5}, 10, 110, 55},
        {{true, false, 0}, 0, 5, 2},      {{true, true, 3}, -10, -4, -10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, VxPosition::Resolve(c.item, c.nearEdge, c.farEdge))
            << c.item.bCenter << c.item.bMinus << c.item.nValue;
    }
}

// Found by the fuzz target: numbers near the int's end overflowed in the w/h
// additions. Each number is held to the coordinate range first.
TEST(Position, HugeNumbersAreHeldToTheCoordinateRange) {
    VxPosition pos;
    pos.Parse("2000000000,2000000000,w2000000000,h2000000000");
    ASSERT_TRUE(pos.IsRect());
    EXPECT_EQ(kVxMaxScaledCoord, pos.Item(0).nValue);
    EXPECT_EQ(2 * kVxMaxScaledCoord, pos.Item(2).nValue) << "added, not wrapped round";
    EXPECT_EQ(2 * kVxMaxScaledCoord, pos.Item(3).nValue);
    const SIZE size = pos.RectSize(680, 476);
    EXPECT_EQ(kVxMaxScaledCoord, size.cx);
}

}  // namespace
