#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/CCmdLineParser.h"

namespace {

struct KeyCase {
    const wchar_t* line;
    const wchar_t* key;
    const wchar_t* value;  // null: the key is absent
};

class CmdLineParserKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CmdLineParserKeys, ReadsTheKey) {
    const KeyCase& c = GetParam();
    const CCmdLineParser parser(c.line);
    const std::wstring* value = parser.GetValue(c.key);
    if (!c.value) {
        EXPECT_EQ(value, nullptr);
        EXPECT_FALSE(parser.HasKey(c.key));
        return;
    }
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CmdLineParserKeys,
    ::testing::Values(
        KeyCase{L"/fast_install", L"fast_install", L""},
        KeyCase{L"-fast_install /cid:3", L"fast_install", L""},
        KeyCase{L"/cid:3 -tid:12", L"tid", L"12"},
        // Keys ignore case; values keep theirs.
        KeyCase{L"/Install_Path:D:\\Apps", L"install_path", L"D:\\Apps"},
        KeyCase{L"/install_path:\"C:\\Program Files\\torvapdf\\\" /associate:0", L"install_path",
                L"C:\\Program Files\\torvapdf\\"},
        KeyCase{L"/install_path:\"C:\\Program Files\\torvapdf\\\" /associate:0", L"associate",
                L"0"},
        // The first occurrence wins: the relaunch appends after the raw line.
        KeyCase{L"/install_path:\"D:\\first\" /fast_install /install_path:\"C:\\second\"",
                L"install_path", L"D:\\first"},
        // A colon that ends the line gives an empty value.
        KeyCase{L"/associate:", L"associate", L""},
        // An unclosed quote runs to the end of the line.
        KeyCase{L"/install_path:\"C:\\a b", L"install_path", L"C:\\a b"},
        // A slash inside a quoted value opens no key.
        KeyCase{L"/install_path:\"C:/x -y\" /z", L"y", nullptr},
        KeyCase{L"/install_path:\"C:/x -y\" /z", L"z", L""}, KeyCase{L"", L"fast_install", nullptr},
        KeyCase{L"/", L"fast_install", nullptr},
        // A quoted stretch between keys is skipped whole, as the
        // entry skips it: no key opens inside it.
        KeyCase{L"\"x -silent\" /z", L"silent", nullptr}, KeyCase{L"\"x -silent\" /z", L"z", L""},
        // A lone slash opens no key: the next one is read.
        KeyCase{L"/ /fast_install", L"fast_install", L""}));

TEST(CmdLineParser, KeepsTheRawLineAndReadsOptionNumbers) {
    const wchar_t* line = L"/associate: /associateconverter:1 /associateebook:x";
    const CCmdLineParser parser(line);
    EXPECT_EQ(parser.GetCommandLine(), line);
    EXPECT_EQ(parser.GetNumber(L"associate", 1), 0);  // present and empty means 0
    EXPECT_EQ(parser.GetNumber(L"associateconverter", 0), 1);
    EXPECT_EQ(parser.GetNumber(L"associateebook", 1), 0);  // not a number
    EXPECT_EQ(parser.GetNumber(L"missing", 7), 7);
}

TEST(CmdLineParser, NullLineHasNoKeys) {
    const CCmdLineParser parser(nullptr);
    EXPECT_TRUE(parser.GetCommandLine().empty());
    EXPECT_FALSE(parser.HasKey(L"fast_install"));
}

}  // namespace
