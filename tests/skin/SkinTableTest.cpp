// The skin table: first definition of a name wins, unknown kinds and
// nameless elements are skipped, bad documents load nothing; and the
// program's own skin XML, every skin of which must find its image.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "skin/skins/CVxPngSkin.h"
#include "skin/skins/VxSkinTable.h"

namespace {

// Gives -1 when the skin is null or not a png skin, so a missing name and a wrong kind both fail
// the src checks.
int SrcOf(CVxSkinBase* skin) {
    auto* png = dynamic_cast<CVxPngSkin*>(skin);
    return png != nullptr ? png->GetSrc() : -1;
}

TEST(SkinTableTest, FirstDefinitionWinsAndUnknownElementsAreSkipped) {
    VxSkinTable table;
    // Within and across documents the first 'a' (3001) is kept; the jpeg element and the nameless
    // png are skipped, leaving only a and b.
    ASSERT_TRUE(table.LoadDocuments({
        "<skins><png name='a' src='3001'/><png name='a' src='3002'/><jpeg name='j' src='1'/>"
        "<png src='3003'/></skins>",
        "<skins><png name='a' src='3004'/><png name='b' src='3004'/></skins>",
    }));
    EXPECT_EQ(2u, table.Size());
    EXPECT_EQ(3001, SrcOf(table.FindSkin("a")));
    EXPECT_EQ(3004, SrcOf(table.FindSkin("b")));
    EXPECT_EQ(nullptr, table.FindSkin("j"));
    EXPECT_EQ(nullptr, table.GetSkin("A"));  // names are case-sensitive
    // The wide-string overload finds the very object the narrow lookup returns.
    EXPECT_EQ(table.FindSkin("b"), table.GetSkin(L"b"));
}

TEST(SkinTableTest, BadDocumentsLoadNothing) {
    struct Case {
        const char* document;
    } cases[] = {
        {"<skin><png name='a' src='1'/></skin>"}, {"<skins><png name='a' src='1'></skins>"}, {""}};
    // A wrong root, an unclosed element and an empty document each make the load fail with nothing
    // kept.
    for (const Case& c : cases) {
        VxSkinTable table;
        EXPECT_FALSE(table.LoadDocuments({c.document})) << c.document;
        EXPECT_EQ(0u, table.Size());
    }
}

TEST(SkinTableTest, ReloadingClearsTheTable) {
    VxSkinTable table;
    ASSERT_TRUE(table.LoadDocuments({"<skins><png name='a' src='3001'/></skins>"}));
    // A second load replaces the table rather than merging, so 'a' from the first is gone.
    ASSERT_TRUE(table.LoadDocuments({"<skins><png name='b' src='3001'/></skins>"}));
    EXPECT_EQ(nullptr, table.FindSkin("a"));
    EXPECT_NE(nullptr, table.FindSkin("b"));
}

TEST(SkinTableTest, EverySkinOfTheProgramFindsItsImage) {
    VxSkinTable table;
    ASSERT_TRUE(table.LoadFromResources());
    // The skins the installer's windows name in their code.
    const char* named[] = {"mainbg_banner0",
                           "mainbg_error_new",
                           "expand_arrow_up",
                           "expand_arrow_down",
                           "askagree_banner",
                           "retry_dlg_point_pic_0",
                           "retry_dlg_point_pic_33",
                           "lite_msg_box_icons",
                           "new_cmn_shadow",
                           "dlg_shadow",
                           "close_20",
                           "minimize_20",
                           "cmn_checkbox",
                           "cmn_checkbox_check"};
    for (const char* name : named) EXPECT_NE(nullptr, table.FindSkin(name)) << name;
    // Every loaded skin, not just the named ones, must prepare its image and report a positive
    // width.
    for (const std::string& name : table.Names()) {
        CVxSkinBase* skin = table.GetSkin(name);
        ASSERT_NE(nullptr, skin);
        EXPECT_TRUE(skin->Prepare()) << name;
        EXPECT_GT(skin->GetSkinSize().cx, 0) << name;
    }
    // GetSkin is dereferenced directly, so these two skins must exist; each is 40 pixels wide, and
    // the icons are also 40 high.
    SIZE icons = table.GetSkin("lite_msg_box_icons")->GetSkinSize();
    EXPECT_EQ(40, icons.cx);
    EXPECT_EQ(40, icons.cy);
    SIZE pointer = table.GetSkin("retry_dlg_point_pic_17")->GetSkinSize();
    EXPECT_EQ(40, pointer.cx);
}

}  // namespace
