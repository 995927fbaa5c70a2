#include <gtest/gtest.h>

#include "base/RunIdentity.h"

using torva::ComputeRunIdentity;
using torva::ParseStartupArgs;

namespace {

struct IdentityCase {
    const wchar_t* commandLine;
    const wchar_t* fileName;
    int companyId;
    int trynoId;
    bool silent;
};

class RunIdentityTable : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(RunIdentityTable, ResolvesIdsAndSilentFlag) {
    const IdentityCase& c = GetParam();
    const auto identity = ComputeRunIdentity(c.commandLine, c.fileName);
    EXPECT_EQ(identity.nCompanyID, c.companyId);
    EXPECT_EQ(identity.nTrynoID, c.trynoId);
    EXPECT_EQ(identity.bSilent, c.silent);
}

INSTANTIATE_TEST_SUITE_P(
    OwnNameAndCommandLine, RunIdentityTable,
    ::testing::Values(
        // The three own-name rules.
        IdentityCase{L"", L"Setup_v2_tag123_240_12_1.2.3.4.exe", 240, 12, false},
        IdentityCase{L"", L"setup_300_7.exe", 300, 7, false},
        IdentityCase{L"", L"setup_300_7_silent.exe", 300, 7, true},
        // The command line, and the tail rule beating it.
        IdentityCase{L"/cid:300 /tid:7", L"setup.exe", 300, 7, false},
        IdentityCase{L"/cid:300 /tid:7", L"a_b_1_2_z.exe", 1, 2, false},
        // An empty value counts as 1; a lone id falls back to both defaults.
        IdentityCase{L"-cid", L"setup.exe", 240, 12, false},
        IdentityCase{L"/tid:9", L"setup.exe", 240, 12, false},
        // Keys are case-sensitive.
        IdentityCase{L"/CID:5 /TID:6", L"setup.exe", 240, 12, false},
        // A non-numeric value reads as 0.
        IdentityCase{L"/cid:abc /tid:4", L"setup.exe", 0, 4, false},
        // Six digits: neither the tail rule nor the head rule (value above 65536).
        IdentityCase{L"", L"x_123456_12_v.exe", 240, 12, false},
        // Head rule accepts 65536, rejects 65537.
        IdentityCase{L"", L"a_65536_3.exe", 65536, 3, false},
        IdentityCase{L"", L"a_65537_3.exe", 240, 12, false},
        // Silent piece: any piece but the first, any case; the silent key too.
        IdentityCase{L"", L"Setup_SILENT.exe", 240, 12, true},
        IdentityCase{L"", L"silent_1_2.exe", 1, 2, false},
        IdentityCase{L"/silent", L"setup.exe", 240, 12, true},
        // ".exe" must be exact case for the head and silent rules; the tail rule
        // still reads the ids.
        IdentityCase{L"", L"setup_300_7_silent.EXE", 300, 7, false},
        IdentityCase{L"", L"setup_300_7.EXE", 240, 12, false},
        // Empty pieces between underscores are dropped.
        IdentityCase{L"", L"pkg__41__5__x.exe", 41, 5, false},
        // No command line at all.
        IdentityCase{nullptr, L"setup_300_7.exe", 300, 7, false}));

TEST(ParseStartupArgs, NullLineGivesNothing) {
    EXPECT_FALSE(ParseStartupArgs(nullptr).has_value());
}

TEST(ParseStartupArgs, QuotedValueKeepsSpacesAndDropsQuotes) {
    auto args = ParseStartupArgs(L"/install_path:\"C:\\Program Files\\Torva PDF\" /associate:0");
    ASSERT_TRUE(args);
    EXPECT_EQ((*args)[L"install_path"], L"C:\\Program Files\\Torva PDF");
    EXPECT_EQ((*args)[L"associate"], L"0");
}

TEST(ParseStartupArgs, QuotedProgramPathWithDashesOpensNoKey) {
    // A quoted token between keys neither opens a key nor swallows the next value.
    auto args = ParseStartupArgs(L"\"C:\\my-dir\\setup-x.exe\" -cid:5 /fast_install");
    ASSERT_TRUE(args);
    EXPECT_EQ(args->size(), 2u);
    EXPECT_EQ((*args)[L"cid"], L"5");
    EXPECT_TRUE(args->count(L"fast_install"));
}

TEST(ParseStartupArgs, LaterKeyReplacesEarlierAndKeysAreCaseSensitive) {
    auto args = ParseStartupArgs(L"/cid:1 /CID:2 /cid:3");
    ASSERT_TRUE(args);
    EXPECT_EQ((*args)[L"cid"], L"3");
    EXPECT_EQ((*args)[L"CID"], L"2");
}

TEST(ParseStartupArgs, UnterminatedQuotedValueRunsToTheEnd) {
    auto args = ParseStartupArgs(L"/install_path:\"C:\\a b");
    ASSERT_TRUE(args);
    EXPECT_EQ((*args)[L"install_path"], L"C:\\a b");
}

TEST(ParseStartupArgs, EmptyValuesAndTrailingColon) {
    auto args = ParseStartupArgs(L"/a: /b /c:");
    ASSERT_TRUE(args);
    EXPECT_EQ(args->size(), 3u);
    EXPECT_EQ((*args)[L"a"], L"");
    EXPECT_EQ((*args)[L"b"], L"");
    EXPECT_EQ((*args)[L"c"], L"");
}

}  // namespace
