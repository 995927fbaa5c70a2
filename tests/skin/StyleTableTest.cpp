// Style table: loading rules, lookups falling back to the default style, and
// the program's style resource.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "skin/style/VxStyleTable.h"

namespace {

// An unknown name returns a reference to the default style object itself, checked by address. Its
// values are the VxStyle defaults. The narrow "" overload resolves to the same object.
TEST(StyleTable, UnknownNameGivesTheDefaultStyle) {
    VxStyleTable table;
    const VxStyle& style = table.GetStyle(L"no_such_class");
    EXPECT_EQ(&table.GetDefaultStyle(), &style);
    EXPECT_EQ(static_cast<UINT>(DT_SINGLELINE | DT_BOTTOM), style.GetTextMode());
    EXPECT_EQ(RGB(0xCC, 0xCC, 0xCC), style.GetCrDisabled());
    EXPECT_EQ(254, style.GetAlphaTxt());
    EXPECT_EQ(&style, &table.GetStyle(""));
}

// The first definition of a name is kept whole, not merged. "twice" keeps crtext 112233 and font
// 0, because the second definition's font="0C00" is never applied. The third document's AABBCC is
// ignored too. Classes with no name or an empty name register nothing, and non-class elements are
// skipped.
TEST(StyleTable, FirstDefinitionWinsWithinAndAcrossDocuments) {
    VxStyleTable table;
    EXPECT_TRUE(table.LoadDocuments({
        "<style><class name=\"twice\" crtext=\"112233\"/>"
        "<class name=\"twice\" crtext=\"445566\" font=\"0C00\"/>"
        "<class crtext=\"778899\"/><class name=\"\" textmode=\"25\"/>"
        "<other name=\"not_a_class\"/></style>",
        "<style><class name=\"twice\" crtext=\"AABBCC\"/><class name=\"second\" "
        "margin=\"4\"/></style>",
    }));
    const VxStyle& twice = table.GetStyle(L"twice");
    EXPECT_EQ(RGB(0x11, 0x22, 0x33), twice.GetCrText());
    EXPECT_EQ(0, twice.GetFont());
    EXPECT_EQ(4, table.GetStyle("second").GetXMargin());
    EXPECT_FALSE(table.HasStyle(L"not_a_class"));
    // Nameless classes never replace the default style.
    EXPECT_EQ(static_cast<UINT>(DT_SINGLELINE | DT_BOTTOM), table.GetStyle(L"").GetTextMode());
}

// Attributes are applied in the order they are written. In "a", the later margin=3 overwrites
// x-margin=5. In "b", x-margin=5 comes last and changes only X, so Y stays 3.
TEST(StyleTable, AttributesApplyInDocumentOrder) {
    VxStyleTable table;
    ASSERT_TRUE(
        table.LoadDocuments({"<style><class name=\"a\" x-margin=\"5\" margin=\"3\"/>"
                             "<class name=\"b\" margin=\"3\" x-margin=\"5\"/></style>"}));
    EXPECT_EQ(3, table.GetStyle(L"a").GetXMargin());
    EXPECT_EQ(5, table.GetStyle(L"b").GetXMargin());
    EXPECT_EQ(3, table.GetStyle(L"b").GetYMargin());
}

// A wrong root, a truncated document and an empty string are each skipped, and the call is false
// when none load. A broken document placed first does not stop the valid one after it.
TEST(StyleTable, BadDocumentsAreSkipped) {
    VxStyleTable table;
    EXPECT_FALSE(
        table.LoadDocuments({"<styles><class name=\"x\"/></styles>", "<style><class", ""}));
    EXPECT_FALSE(table.HasStyle(L"x"));
    EXPECT_TRUE(table.LoadDocuments({"<style><class", "<style><class name=\"y\"/></style>"}));
    EXPECT_TRUE(table.HasStyle(L"y"));
}

// LoadStyles discards classes from earlier LoadDocuments calls ("stale" is gone). A textmode of
// 0x25 is DT_SINGLELINE | DT_VCENTER | DT_CENTER.
TEST(StyleTable, ProgramResourceLoadsAndReloadingClears) {
    VxStyleTable table;
    ASSERT_TRUE(table.LoadDocuments({"<style><class name=\"stale\"/></style>"}));
    ASSERT_TRUE(table.LoadStyles());
    EXPECT_FALSE(table.HasStyle(L"stale"));
    const VxStyle& link = table.GetStyle(L"link_text_agreement_12");
    EXPECT_EQ(L"link_text_agreement_12", link.GetName());
    EXPECT_EQ(0, link.GetFont());
    EXPECT_EQ(0x25u, link.GetTextMode());
    EXPECT_EQ(RGB(0x33, 0x70, 0xFC), link.GetCrText());
    EXPECT_EQ(IDC_HAND, link.GetCursor());
    const VxStyle& close = table.GetStyle(L"close_20");
    EXPECT_EQ(L"close_20", close.GetSkin());
    EXPECT_EQ(IDC_HAND, close.GetCursor());
    EXPECT_EQ(0x25u, table.GetStyle(L"text_center").GetTextMode());

    // Even a failed load clears the table. Lookups then fall back to the default style, as
    // alphatxt 254 shows.
    EXPECT_FALSE(table.LoadStyles(4242));
    EXPECT_FALSE(table.HasStyle(L"close_20"));
    EXPECT_EQ(254, table.GetStyle(L"close_20").GetAlphaTxt());
}

}  // namespace
