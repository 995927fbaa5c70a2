// String table: the program's resource, document rules, %strN% substitution.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/resources/VxString.h"

namespace {

// Turns the table's pointer into a wstring so EXPECT_EQ can compare texts. A null pointer becomes
// "<null>", so an absent id shows as a readable mismatch instead of building a wstring from null.
std::wstring Text(const VxString& table, int id) {
    const wchar_t* text = table.GetString(id);
    return text ? text : L"<null>";
}

// LoadStrings with no argument reads the program's own resource. The ids sampled span several
// ranges. The format text keeps %d%% unexpanded, so the table stores texts as written.
TEST(StringTable, ProgramResourceHoldsTheProgramsTexts) {
    VxString table;
    ASSERT_TRUE(table.LoadStrings());
    EXPECT_EQ(L"微软雅黑", Text(table, 0));
    EXPECT_EQ(L"TorvaPDF安装程序", Text(table, 1001));
    EXPECT_EQ(L"好的", Text(table, 20012));
    EXPECT_EQ(L"No,Thanks", Text(table, 20014));
    EXPECT_EQ(L"Start for Free !", Text(table, 20015));
    EXPECT_EQ(L"安装程序需要您授权计算机权限，请重试后选择“是”完成安装", Text(table, 20040));
    EXPECT_EQ(L"已下载：%d%%", Text(table, 30003));
    EXPECT_EQ(L"关联EPUB、MOBI电子书格式", Text(table, 30011));
    // Checks non-null first because Text hides null as "<null>". Only a non-null pointer proves
    // that id 10003 exists with empty text, unlike 10018 and 20043, which are absent.
    ASSERT_NE(nullptr, table.GetString(10003));
    EXPECT_EQ(L"", Text(table, 10003));
    EXPECT_EQ(nullptr, table.GetString(10018));
    EXPECT_EQ(nullptr, table.GetString(20043));
}

TEST(StringTable, DocumentRules) {
    VxString table;
    // The first document tests several rules together: a duplicate id, an <s> with no id, a
    // self-closing <s>, and UTF-8 content. The second has the wrong root and the third is
    // malformed, so both are skipped whole. The fourth tries to redefine id 1 and adds id 6.
    const std::vector<std::string> documents = {
        "<string><s id=\"1\">first</s><s id=\"1\">second</s><s>no id</s>"
        "<s id=\"2\" type=\"5\"/><s id=\"3\">\xE5\xA5\xBD</s></string>",
        "<strings><s id=\"4\">wrong root</s></strings>",
        "<string><s id=\"5\">unclosed</string>",
        "<string><s id=\"1\">later document</s><s id=\"6\">six</s></string>",
    };
    // True even though two of the four documents are rejected. Id 1 keeps "first" across documents
    // too, so a later definition never overrides an earlier one.
    EXPECT_TRUE(table.LoadDocuments(documents));
    EXPECT_EQ(L"first", Text(table, 1));
    EXPECT_EQ(L"", Text(table, 2));
    EXPECT_EQ(L"好", Text(table, 3));
    EXPECT_EQ(nullptr, table.GetString(4));
    EXPECT_EQ(nullptr, table.GetString(5));
    EXPECT_EQ(L"six", Text(table, 6));

    // A fresh table, because loading into the first table would clear it. False when no document
    // loads and false for an empty list.
    VxString none;
    EXPECT_FALSE(none.LoadDocuments({"<strings/>", "not xml"}));
    EXPECT_FALSE(none.LoadDocuments({}));
}

// SetString(77) before loading is wiped, so a load starts from an empty table. The failed
// LoadStrings(4242) leaves even 20012 absent: the table is cleared before the load is attempted.
TEST(StringTable, LoadingAgainStartsFromAnEmptyTable) {
    VxString table;
    table.SetString(77, L"run time");
    ASSERT_TRUE(table.LoadStrings());
    EXPECT_EQ(nullptr, table.GetString(77));
    EXPECT_FALSE(table.LoadStrings(4242));
    EXPECT_EQ(nullptr, table.GetString(20012));
}

struct SubstCase {
    const wchar_t* text;
    const wchar_t* expected;
};

// Every case gets a freshly loaded table. Id 7 is empty and id 9 contains a token itself. ASSERT
// in SetUp stops a case whose table failed to load.
class Substitution : public ::testing::TestWithParam<SubstCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_table.LoadDocuments(
            {"<string><s id=\"7\"/><s id=\"20012\">\xE5\xA5\xBD\xE7\x9A\x84</s>"
             "<s id=\"20013\">\xE5\x8F\x96\xE6\xB6\x88</s><s id=\"20016\">\xE4\xB8\x8D\xE5\x90"
             "\x8C\xE6\x84\x8F</s><s id=\"9\">a long replacement %str20012%</s></string>"}));
    }
    VxString m_table;
};

// From the cases: an id with no entry is removed, as in "x%str18%y" → "xy". "%str0%" and "%str-3%"
// stay as written, and so does the token after "[%str0%]". A token without its closing percent is
// kept literally. Adjacent tokens and a percent after digits ("100%str20012%") are still replaced.
TEST_P(Substitution, TokensReplacedLeftToRight) {
    EXPECT_EQ(GetParam().expected, m_table.Substitute(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, Substitution,
    ::testing::Values(SubstCase{L"%str20016%", L"不同意"}, SubstCase{L"plain", L"plain"},
                      SubstCase{L"a%str20012%b%str20013%c", L"a好的b取消c"},
                      SubstCase{L"%str20012%%str20013%", L"好的取消"},
                      SubstCase{L"[%str0%]%str20012%", L"[%str0%]%str20012%"},
                      SubstCase{L"%str-3%", L"%str-3%"}, SubstCase{L"x%str18%y", L"xy"},
                      SubstCase{L"%str20016", L"%str20016"},
                      SubstCase{L"%str20012% and %str20013 tail", L"好的 and %str20013 tail"},
                      // An empty replacement must not hide the token after it.
                      SubstCase{L"%str7%%str20012%", L"好的"},
                      // A replacement is inserted as it stands, never searched again.
                      SubstCase{L"%str9%!", L"a long replacement %str20012%!"},
                      SubstCase{L"100%str20012%", L"100好的"}));

}  // namespace
