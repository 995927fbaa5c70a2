// Line filling of richtext2 objects: wrapping, breaks, offsets, and the
// alignment of lines and of the whole block.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <vector>

#include "skin/richtext/VxRichFlow.h"

namespace {

TEST(RichFlowTest, ItemsWrapAndLinesAlign) {
    struct Case {
        UINT mode;
        std::vector<RECT> expected;
    } cases[] = {
        // Three items of 40x10 in 100x60: two on the first line, one on the second.
        {0, {{0, 0, 40, 10}, {40, 0, 80, 10}, {0, 10, 40, 20}}},
        {DT_CENTER, {{10, 0, 50, 10}, {50, 0, 90, 10}, {30, 10, 70, 20}}},
        {DT_RIGHT | DT_BOTTOM, {{20, 40, 60, 50}, {60, 40, 100, 50}, {60, 50, 100, 60}}},
        {DT_VCENTER, {{0, 20, 40, 30}, {40, 20, 80, 30}, {0, 30, 40, 40}}},
    };
    for (const Case& c : cases) {
        std::vector<RECT> items(3);
        VxRichFlow flow(RECT{0, 0, 100, 60}, 0);
        for (RECT& item : items) flow.Place(item, 40, 10);
        flow.Finish(c.mode);
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_TRUE(EqualRect(&c.expected[i], &items[i]))
                << "mode " << c.mode << " item " << i << ": " << items[i].left << ","
                << items[i].top;
        }
    }
}

TEST(RichFlowTest, BreaksOffsetsAndSmallerItemsOnTheBottomOfTheirLine) {
    RECT a{}, b{}, c{}, d{};
    VxRichFlow flow(RECT{0, 0, 100, 100}, 2);
    flow.Place(a, 30, 10);
    flow.Place(b, 30, 16);
    flow.Break(12);
    flow.Break(12);     // an empty line is 12 high
    flow.Advance(120);  // wraps: 20 into the line after, as high as the one before
    flow.Place(c, 10, 10);
    flow.Place(d, 95, 10);  // does not fit after c
    flow.Finish(0);
    EXPECT_EQ(6, a.top);  // bottom-aligned with the 16-high item
    EXPECT_EQ(0, b.top);
    EXPECT_EQ(20, c.left);
    EXPECT_EQ(16 + 2 + 12 + 2 + 12 + 2, c.top);
    EXPECT_EQ(0, d.left);
    EXPECT_EQ(c.bottom + 2, d.top);
}

// Offsets count the lines they pass: the same places as one line at a time,
// and a billion lines cost two records instead of a billion.
TEST(RichFlowTest, LargeOffsetsCountTheirLines) {
    RECT a{}, b{};
    VxRichFlow flow(RECT{0, 0, 10, 1000}, 1);
    flow.Place(a, 4, 6);
    flow.Advance(35);  // 39: past the edge three times, 9 into the fourth line
    flow.Place(b, 1, 6);
    flow.Finish(0);
    EXPECT_EQ(9, b.left);
    EXPECT_EQ(3 * (6 + 1), b.top) << "each passed line is as high as the first";

    const auto start = std::chrono::steady_clock::now();
    RECT c{};
    VxRichFlow narrow(RECT{0, 0, 1, 100}, 0);
    narrow.Place(c, 1, 5);
    narrow.Advance(0x40000000);  // a billion lines of 5 pixels
    narrow.Advance(0x7FFFFFFF);
    RECT d{};
    narrow.Place(d, 1, 5);
    narrow.Finish(0);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GT(d.top, 1 << 20);
    EXPECT_LE(d.top, 1 << 25) << "saturated, never wrapped round";
    EXPECT_LT(elapsed, std::chrono::milliseconds(500));
}

}  // namespace
