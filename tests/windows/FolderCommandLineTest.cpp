// The install folder on the two command lines that carry it, the packet's
// parameter string and the elevated copy's line: the standard argument rules
// (CommandLineToArgvW, as the C runtime reads them) and both of our readers
// must give back the folder and every switch after it.
#include <gtest/gtest.h>
#include <windows.h>

#include <shellapi.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/RunIdentity.h"
#include "base/StringConv.h"
#include "install/KInstallOptions.h"
#include "windows/CCmdLineParser.h"

namespace {

std::vector<std::wstring> StandardArgs(const std::wstring& commandLine) {
    int count = 0;
    LPWSTR* args = ::CommandLineToArgvW(commandLine.c_str(), &count);
    std::vector<std::wstring> result;
    for (int i = 0; args && i < count; ++i) result.emplace_back(args[i]);
    ::LocalFree(args);
    return result;
}

struct FolderCase {
    const char* name;
    std::wstring folder;    // as the edit, the browse dialog or a command line gives it
    std::wstring expected;  // what every reader must get back
};

class FolderOnCommandLines : public ::testing::TestWithParam<FolderCase> {
protected:
    KInstallOptions Options() const {
        KInstallOptions options;
        options.nAssociateConverter = 0;
        return options;
    }
};

TEST_P(FolderOnCommandLines, PacketParameterStringGivesTheFolderBack) {
    const FolderCase& c = GetParam();
    // The packets get the string in the ANSI code page.
    ASSERT_EQ(torva::AnsiToWide(torva::WideToAnsi(c.folder)), c.folder)
        << "the ANSI code page cannot carry this folder here";
    const std::string param =
        KInstallOptions::PacketParameters(c.folder, Options().ToInstallParams(), "/lang:en");
    const std::vector<std::wstring> args =
        StandardArgs(L"\"C:\\packets\\core.exe\" " + torva::AnsiToWide(param));
    ASSERT_EQ(args.size(), 6u) << param;
    EXPECT_EQ(args[1], L"/installpath:" + c.expected);
    EXPECT_EQ(args[2], L"/associate:1");
    EXPECT_EQ(args[3], L"/associateconverter:0");
    EXPECT_EQ(args[4], L"/associateebook:1");
    EXPECT_EQ(args[5], L"/lang:en");
}

TEST_P(FolderOnCommandLines, RelaunchLineGivesTheFolderBackToEveryReader) {
    const FolderCase& c = GetParam();
    const std::wstring line = Options().ToElevatedCommandLine(L"/cid:240", c.folder);

    const std::vector<std::wstring> args = StandardArgs(L"setup.exe " + line);
    ASSERT_EQ(args.size(), 7u) << line.c_str();
    EXPECT_EQ(args[1], L"/cid:240");
    EXPECT_EQ(args[2], L"/fast_install");
    EXPECT_EQ(args[3], L"/install_path:" + c.expected);
    EXPECT_EQ(args[5], L"/associateconverter:0");

    // The elevated copy's window reads the folder in its canonical form.
    const CCmdLineParser window(line.c_str());
    EXPECT_TRUE(window.HasKey(L"fast_install"));
    ASSERT_NE(window.GetValue(L"install_path"), nullptr);
    EXPECT_EQ(KInstallOptions::CanonicalFolder(*window.GetValue(L"install_path")), c.expected);
    EXPECT_EQ(window.GetNumber(L"associateconverter", -1), 0);

    const auto entry = torva::ParseStartupArgs(line.c_str());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->count(L"fast_install"), 1u);
    EXPECT_EQ(entry->count(L"silent"), 0u);
    EXPECT_EQ(KInstallOptions::CanonicalFolder(entry->at(L"install_path")), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FolderOnCommandLines,
    ::testing::Values(
        FolderCase{"Default", L"C:\\Program Files\\torvapdf\\", L"C:\\Program Files\\torvapdf"},
        FolderCase{"Browsed", L"D:\\Apps\\PDF Reader\\", L"D:\\Apps\\PDF Reader"},
        FolderCase{"DriveRoot", L"D:\\", L"D:\\"},
        FolderCase{"DriveRootOfTheRelaunchLine", L"D:\\\\", L"D:\\"},
        FolderCase{"Spaces", L"C:\\My Apps\\Torva  PDF", L"C:\\My Apps\\Torva  PDF"},
        FolderCase{"NonAscii", L"C:\\Programme\\Lesegerät\\é", L"C:\\Programme\\Lesegerät\\é"},
        FolderCase{"TwoTrailingBackslashes", L"E:\\pdf\\\\", L"E:\\pdf"}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

// Reproducers a fuzzer found: a raw line ending inside quotes took the keys
// appended after it into its quoted stretch.
TEST(RelaunchLine, UnclosedQuoteOfTheRawLineHidesNothing) {
    KInstallOptions options;
    const std::wstring line = options.ToElevatedCommandLine(L"/cid:\"abc", L"C:\\x");
    const CCmdLineParser window(line.c_str());
    EXPECT_TRUE(window.HasKey(L"fast_install")) << line.c_str();
    ASSERT_NE(window.GetValue(L"install_path"), nullptr);
    EXPECT_EQ(*window.GetValue(L"install_path"), L"C:\\x");
    const auto entry = torva::ParseStartupArgs(line.c_str());
    EXPECT_EQ(entry->count(L"fast_install"), 1u);
}

TEST(RelaunchLine, StrayQuoteOfTheRawLineTurnsNoPartOfTheFolderIntoAKey) {
    KInstallOptions options;
    const std::wstring line = options.ToElevatedCommandLine(L"\"", L"C:\\x -silent y");
    const auto entry = torva::ParseStartupArgs(line.c_str());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->count(L"silent"), 0u) << line.c_str();
    EXPECT_EQ(entry->count(L"fast_install"), 1u);
    const CCmdLineParser window(line.c_str());
    EXPECT_FALSE(window.HasKey(L"silent"));
    ASSERT_NE(window.GetValue(L"install_path"), nullptr);
    EXPECT_EQ(*window.GetValue(L"install_path"), L"C:\\x -silent y");
}

TEST(RelaunchLine, LoneSlashOrDashAtTheEndOpensNoKey) {
    KInstallOptions options;
    for (const wchar_t* raw : {L"/", L"-", L"/cid:1 -"}) {
        const std::wstring line = options.ToElevatedCommandLine(raw, L"C:\\x");
        EXPECT_TRUE(CCmdLineParser(line.c_str()).HasKey(L"fast_install")) << line.c_str();
        EXPECT_EQ(torva::ParseStartupArgs(line.c_str())->count(L"fast_install"), 1u)
            << line.c_str();
    }
}

// Raw lines of quotes, slashes, colons and words, folders with switches in
// them: every relaunch line keeps the appended keys for both readers, and no
// reader finds a key the raw line and the appended part do not hold.
TEST(RelaunchLine, FuzzedRawLinesNeitherHideTheKeysNorMakeNewOnes) {
    const wchar_t* rawPieces[] = {L"\"", L" ", L"/", L"-", L":", L"cid", L"a b", L"\\", L"tid:3"};
    const wchar_t* folderPieces[] = {L" ", L"-silent", L"/silent", L"x", L":", L"\\", L"-", L"/"};
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    KInstallOptions options;
    for (int round = 0; round < 20000; ++round) {
        std::wstring raw;
        for (uint32_t n = next(8); n > 0; --n) raw += rawPieces[next(9)];
        std::wstring folder = L"C:\\";
        for (uint32_t n = next(6); n > 0; --n) folder += folderPieces[next(8)];
        const std::wstring line = options.ToElevatedCommandLine(raw, folder);

        const CCmdLineParser window(line.c_str());
        const auto entry = torva::ParseStartupArgs(line.c_str());
        ASSERT_TRUE(window.HasKey(L"fast_install")) << line.c_str();
        ASSERT_TRUE(entry->count(L"fast_install")) << line.c_str();
        ASSERT_FALSE(entry->count(L"silent")) << line.c_str();
        ASSERT_FALSE(window.HasKey(L"silent")) << line.c_str();
        ASSERT_NE(window.GetValue(L"install_path"), nullptr) << line.c_str();
        ASSERT_EQ(KInstallOptions::CanonicalFolder(*window.GetValue(L"install_path")),
                  KInstallOptions::CanonicalFolder(folder))
            << line.c_str();
        ASSERT_EQ(window.GetNumber(L"associateebook", -1), 1) << line.c_str();
    }
}

TEST(StartupArgs, BothReadersSkipTheSameQuotedStretches) {
    const wchar_t* line = L"\"C:\\my-dir\\setup-x.exe\" -cid:5 \"q /silent\" /fast_install";
    const CCmdLineParser window(line);
    EXPECT_FALSE(window.HasKey(L"dir"));
    EXPECT_FALSE(window.HasKey(L"silent"));
    EXPECT_TRUE(window.HasKey(L"fast_install"));
    const auto entry = torva::ParseStartupArgs(line);
    EXPECT_EQ(entry->count(L"silent"), 0u);
    EXPECT_EQ(entry->at(L"cid"), L"5");
    EXPECT_TRUE(torva::EndsInsideQuotes(L"/a:\"b"));
    EXPECT_TRUE(torva::EndsInsideQuotes(L"x \""));
    EXPECT_FALSE(torva::EndsInsideQuotes(L"\"a\" /b:\"c\""));
    EXPECT_FALSE(torva::EndsInsideQuotes(L""));
}

}  // namespace
