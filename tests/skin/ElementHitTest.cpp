// Hit testing: the element drawn on top wins, floats before the rest,
// transparent and hidden elements let the point through, and a container with
// onlydrawchild takes every hit on its area.

#include <gtest/gtest.h>
#include <windows.h>

#include "SkinTreeSupport.h"
#include "skin/element/CVxDialog.h"
#include "skin/element/VxHandleRegistry.h"
#include "skin/core/VxState.h"

namespace {

using skintree::Find;
using skintree::MakeLayout;

class HitTesting : public ::testing::Test {
protected:
    void SetUp() override {
        // The body starts below the 20-pixel header, so its children sit 20 pixels lower in client
        // coordinates: text 2 at pos 10,10,60,40 covers x 10..59, y 30..59. Dialog 10 has
        // onlydrawchild, dialog 20 is hidden, and dialog 30 is 10 pixels wide while its child
        // starts at x 20.
        m_layout = MakeLayout(
            "<layer><header height=\"20\"><text id=\"90\" pos=\"0,0,-0,-0\"/></header><body>"
            "<dlg id=\"1\" pos=\"0,0,200,100\">"
            "  <text id=\"2\" pos=\"10,10,60,40\"/>"
            "  <text id=\"3\" pos=\"40,20,90,50\"/>"
            "  <text id=\"4\" pos=\"40,20,90,50\" transparent=\"1\"/>"
            "  <text id=\"5\" width=\"30\" height=\"30\" float=\"1\"/>"
            "  <text id=\"6\" pos=\"0,0,40,40\"/>"
            "</dlg>"
            "<dlg id=\"10\" pos=\"0,100,200,200\" onlydrawchild=\"1\"><text id=\"11\" "
            "pos=\"0,0,50,50\"/></dlg>"
            "<dlg id=\"20\" pos=\"200,0,300,100\" show=\"0\"><text id=\"21\" "
            "pos=\"0,0,-0,-0\"/></dlg>"
            "<dlg id=\"30\" pos=\"300,0,310,10\"><text id=\"31\" pos=\"20,0,40,10\"/></dlg>"
            "</body></layer>");
        ASSERT_TRUE(m_layout);
        // Arranged over 400 x 300, so (450, 350) lies outside every section.
        m_layout->Arrange(RECT{0, 0, 400, 300});
    }
    // Id of the element hit at (x, y) in client coordinates; 0 for none, -1
    // for an element without an id (the body).
    long Hit(int x, int y) const {
        const VxHandle handle = m_layout->HitTest(x, y);
        if (handle == 0)
            return 0;
        // A handle that no longer resolves gives -2, a value no case expects, so every case fails.
        CVxWindow* element = ResolveHandle(handle);
        if (element == nullptr)
            return -2;
        return element->GetId() != 0 ? static_cast<long>(element->GetId()) : -1;
    }

    skintree::ScopedTables m_tables;
    std::unique_ptr<VxLayout> m_layout;
};

// At (12,30), text 2, text 6 and the float 5 all cover the point, and the float wins although text
// 6 comes later. At (60,35), x 60 is text 2's right edge and lies outside it, and text 3 starts at
// y 40, so the dialog answers.
TEST_F(HitTesting, OrderRules) {
    struct Case {
        const char* what;
        int x;
        int y;
        long expected;
    } cases[] = {
        {"header first", 5, 5, 90},
        {"a leaf inside its rectangle", 45, 35, 2},
        {"later of two overlapping children", 50, 50, 3},
        {"a transparent element lets the point through to the one beneath", 85, 65, 3},
        {"a float beats the later child it overlaps", 12, 30, 5},
        {"container background", 150, 80, 1},
        {"right edge excluded: the container gets it", 60, 35, 1},
        {"onlydrawchild takes hits on its children", 10, 130, 10},
        {"hidden container: neither it nor its children", 250, 50, -1},
        {"a child outside its container's rectangle is never hit", 325, 25, -1},
        {"outside every section", 450, 350, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Hit(c.x, c.y)) << c.what;
    }
}

TEST_F(HitTesting, StateChangesTakeEffect) {
    Find(*m_layout, 3)->Show(false);
    EXPECT_EQ(2, Hit(50, 50));
    Find(*m_layout, 20)->Show(true);
    EXPECT_EQ(21, Hit(250, 50));
    // SetAttribute answers S_FALSE here too, and the change applies to the next hit test without a
    // new arrange.
    ASSERT_EQ(S_FALSE, Find(*m_layout, 10)->SetAttribute("onlydrawchild", "0", false));
    EXPECT_EQ(11, Hit(10, 130));
    // Once text 2 is transparent, (45,35) falls through to dialog 1, because text 6 ends at x 40
    // and text 3 starts at y 40.
    ASSERT_EQ(S_FALSE, Find(*m_layout, 2)->SetAttribute("transparent", "1", false));
    EXPECT_EQ(1, Hit(45, 35));
}

}  // namespace
