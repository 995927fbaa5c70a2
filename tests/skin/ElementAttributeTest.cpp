// Common attributes of every element: what SetAttribute answers for each name,
// how values are read, and what a rejected value leaves.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "SkinTreeSupport.h"
#include "skin/element/CVxDialog.h"
#include "skin/element/CVxStatic.h"
#include "skin/element/VxLinearLayout.h"

namespace {

TEST(ElementAttributes, AnswerTable) {
    struct Case {
        const char* name;
        const char* value;
        HRESULT expected;
    } cases[] = {
        {"class", "x", S_OK},
        {"alphatxt", "200", S_OK},
        {"valign", "middle", S_OK},
        {"align", "right", S_OK},
        {"forceupdatestyle", "1", S_OK},
        {"autofixtextrect", "0", S_OK},
        {"border", "1", S_OK},
        {"correctdrawbg", "1", S_OK},
        {"layout_margin_left", "3", S_OK},
        {"layout_width", "-2", S_OK},
        {"layout_place_holder", "1", S_OK},
        {"id", "12", S_FALSE},
        {"pos", "1,2", S_FALSE},
        {"show", "1", S_FALSE},
        {"width", "10", S_FALSE},
        {"height", "full", S_FALSE},
        {"float", "1", S_FALSE},
        {"crbg", "FFFFFF", S_FALSE},
        {"crtext", "000000", S_FALSE},
        {"font", "0C00", S_FALSE},
        {"href", "https://example.invalid/", S_FALSE},
        {"tip", "提示", S_FALSE},
        {"transparent", "1", S_FALSE},
        {"headacceptlbtndownmsg", "1", S_FALSE},
        {"userdata", "7", S_FALSE},
        {"notify", "3", S_FALSE},
        {"no_such_attribute", "1", E_FAIL},
        {"valign", "centre", E_FAIL},
        {"align", "Left", E_FAIL},
        {"ID", "12", E_FAIL},
    };
    for (const Case& c : cases) {
        CVxStatic element;
        EXPECT_EQ(c.expected, element.SetAttribute(c.name, c.value, true))
            << c.name << "=" << c.value;
    }
}

TEST(ElementAttributes, RejectedAlignmentsKeepThePreviousValue) {
    CVxStatic element;
    ASSERT_EQ(S_OK, element.SetAttribute("valign", "bottom", false));
    // A misspelled value and an empty one both fail without touching the stored bottom alignment.
    EXPECT_EQ(E_FAIL, element.SetAttribute("valign", "botom", false));
    EXPECT_EQ(E_FAIL, element.SetAttribute("valign", "", false));
    EXPECT_EQ(VxVAlign::Bottom, element.GetVAlign());
    ASSERT_EQ(S_OK, element.SetAttribute("align", "center", false));
    // "middle" is a valid valign but align rejects it, so the two names take different sets of
    // words.
    EXPECT_EQ(E_FAIL, element.SetAttribute("align", "middle", false));
    EXPECT_EQ(VxHAlign::Center, element.GetHAlign());
}

TEST(ElementAttributes, ValuesAreRead) {
    skintree::ScopedTables tables;
    CVxStatic element;
    // Before any attribute is set, the id is 0 and there are no own colours, so both colour
    // getters give kVxNoColor.
    EXPECT_EQ(0u, element.GetId());
    EXPECT_EQ(kVxNoColor, element.GetOwnBgColor());
    EXPECT_EQ(kVxNoColor, element.GetOwnTextColor());
    element.SetAttribute("id", "1021", true);
    element.SetAttribute("crbg", "3370FC", true);
    // Lower-case hexadecimal is accepted: "fc" reads as 0xFC.
    element.SetAttribute("crtext", "GG70fc", true);
    element.SetAttribute("font", "0c04", true);
    // The narrow value comes back from GetToolTip as the matching wide string.
    element.SetAttribute("tip", "中文提示", true);
    element.SetAttribute("href", "https://example.invalid/a?b=c", true);
    // A negative userdata is kept as -4.
    element.SetAttribute("userdata", "-4", true);
    element.SetAttribute("class", "some_class", true);
    EXPECT_EQ(1021u, element.GetId());
    EXPECT_EQ(RGB(0x33, 0x70, 0xFC), element.GetOwnBgColor());
    // A pair that is not hexadecimal reads as 0.
    EXPECT_EQ(RGB(0x00, 0x70, 0xFC), element.GetOwnTextColor());
    EXPECT_EQ(0x0C04, element.GetOwnFont());
    EXPECT_EQ(L"中文提示", element.GetToolTip());
    EXPECT_EQ(L"https://example.invalid/a?b=c", element.GetHref());
    EXPECT_EQ(-4, element.GetUserData());
    EXPECT_EQ("some_class", element.GetStyleClass());
    // A font code with a non-hexadecimal character is 0.
    element.SetAttribute("font", "0x04", true);
    EXPECT_EQ(0, element.GetOwnFont());
    element.SetAttribute("headacceptlbtndownmsg", "1", true);
    EXPECT_EQ(1, element.AcceptsHeaderPress());
    // A value of 2 still counts as transparent.
    element.SetAttribute("transparent", "2", true);
    EXPECT_TRUE(element.IsTransparent());
}

TEST(ElementAttributes, ContainersAddTheirOwn) {
    CVxDialog dialog;
    EXPECT_FALSE(dialog.OnlyDrawChild());
    // onlydrawchild answers S_FALSE on the dialog and still sets the flag that is read back next.
    EXPECT_EQ(S_FALSE, dialog.SetAttribute("onlydrawchild", "1", true));
    EXPECT_TRUE(dialog.OnlyDrawChild());
    // The dialog rejects layout_orientation, which the linear layout below accepts.
    EXPECT_EQ(E_FAIL, dialog.SetAttribute("layout_orientation", "1", true));

    VxWin::VxLinearLayout linear;
    for (const char* name :
         {"layout_orientation", "layout_reverse", "layout_space", "clip_region"}) {
        EXPECT_EQ(S_OK, linear.SetAttribute(name, "1", true)) << name;
    }
    EXPECT_EQ(1, linear.Orientation());
    // A common attribute answers S_FALSE here, just as it does on a leaf.
    EXPECT_EQ(S_FALSE, linear.SetAttribute("id", "3", true));
}

TEST(ElementAttributes, ElementNames) {
    CVxStatic text;
    CVxDialog dialog;
    VxWin::VxLinearLayout linear;
    EXPECT_STREQ("text", text.GetElementName());
    EXPECT_STREQ("dlg", dialog.GetElementName());
    EXPECT_STREQ("linearlayout", linear.GetElementName());
    // Name matching is case-sensitive.
    EXPECT_TRUE(text.HasElementName("text"));
    EXPECT_FALSE(text.HasElementName("Text"));
    EXPECT_TRUE(dialog.IsContainer());
    EXPECT_FALSE(text.IsContainer());
}

}  // namespace
