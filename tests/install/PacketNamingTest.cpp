#include <gtest/gtest.h>

#include <string>

#include "base/ModulePath.h"
#include "install/PacketNaming.h"

namespace {

struct NamingCase {
    const wchar_t* ownName;
    int a, b, c, d;
    const wchar_t* versionTag;
    const wchar_t* channelTag;
    const wchar_t* packetName;
};

const NamingCase kCases[] = {
    // No "PDF": no tags; the version comes from the last piece.
    {L"setup_300_7", 7, 1, 1, 1, L"", L"", L"TVPDF_v1_7.1.1.1"},
    // "v3" reads as 0, so every part becomes 1.
    {L"XPDF_v3", 1, 1, 1, 1, L"3", L"", L"TVPDF_v3_1.1.1.1"},
    {L"SetupPDF_v2_tag123_240_12_1.2.3.4", 1, 2, 3, 4, L"2", L"tag123", L"TVPDF_v2_tag123_1.2.3.4"},
    {L"SetupPDF_tag123_240_12_1.2.3.4", 1, 2, 3, 4, L"", L"tag123", L"TVPDF_v1_tag123_1.2.3.4"},
    {L"SetupPDF_v15_240_12_9.8.7.6", 9, 8, 7, 6, L"15", L"", L"TVPDF_v15_9.8.7.6"},
    // Five characters are not a channel tag; they fall into the ignored rest.
    {L"SetupPDF_abcde_240_12_1.2.3.4", 1, 2, 3, 4, L"", L"", L"TVPDF_v1_1.2.3.4"},
    {L"SetupPDF_v2_abcde_channel_1.2.3.4", 1, 2, 3, 4, L"2", L"", L"TVPDF_v2_1.2.3.4"},
    // Repeated groups keep their last repetition.
    {L"PDF_v1_v22_chan01_chan0002_x_5.6.7.8", 5, 6, 7, 8, L"22", L"chan0002",
     L"TVPDF_v22_chan0002_5.6.7.8"},
    // The search starts at the first "PDF" only.
    {L"APDF_v3_x_PDF_v4_abcdefgh_2.0.0.1", 2, 1, 1, 1, L"3", L"", L"TVPDF_v3_2.1.1.1"},
    // Case-sensitive: "pdf" is not "PDF".
    {L"setuppdf_v2_abcdefg_1.2.3.4", 1, 2, 3, 4, L"", L"", L"TVPDF_v1_1.2.3.4"},
    // "_v" without digits is no version tag; the channel group then needs 6+ characters.
    {L"PDF_vx_abcdefg", 1, 1, 1, 1, L"", L"", L"TVPDF_v1_1.1.1.1"},
    {L"PDF_version_3.4", 3, 4, 1, 1, L"", L"version", L"TVPDF_v1_version_3.4.1.1"},
    // The channel group runs over letters and digits greedily.
    {L"PDF_v7abc_ABCdef123", 1, 1, 1, 1, L"7", L"", L"TVPDF_v7_1.1.1.1"},
    {L"PDF_v7_ABCdef123.5", 1, 5, 1, 1, L"7", L"ABCdef123", L"TVPDF_v7_ABCdef123_1.5.1.1"},
    // Empty pieces are dropped; leading integers as StrToIntW reads them.
    {L"x_1..2.3", 1, 2, 3, 1, L"", L"", L"TVPDF_v1_1.2.3.1"},
    {L"x_0.5.0.9.8", 1, 5, 1, 9, L"", L"", L"TVPDF_v1_1.5.1.9"},
    {L"x_12abc.-3", 12, -3, 1, 1, L"", L"", L"TVPDF_v1_12.-3.1.1"},
    {L"nounderscore", 1, 1, 1, 1, L"", L"", L"TVPDF_v1_1.1.1.1"},
    {L"", 1, 1, 1, 1, L"", L"", L"TVPDF_v1_1.1.1.1"},
};

class PacketNamingTable : public ::testing::TestWithParam<NamingCase> {};

TEST_P(PacketNamingTable, VersionTagsAndPacketName) {
    const NamingCase& c = GetParam();
    const torva::OwnVersion version = torva::ParseOwnVersion(c.ownName);
    EXPECT_EQ(version.a, c.a);
    EXPECT_EQ(version.b, c.b);
    EXPECT_EQ(version.c, c.c);
    EXPECT_EQ(version.d, c.d);
    const torva::NameTags tags = torva::ParseNameTags(c.ownName);
    EXPECT_EQ(tags.strVersion, c.versionTag);
    EXPECT_EQ(tags.strChannel, c.channelTag);
    EXPECT_EQ(torva::MakePacketName(tags, version), c.packetName);
}

INSTANTIATE_TEST_SUITE_P(OwnNames, PacketNamingTable, ::testing::ValuesIn(kCases));

class PacketPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        torva::SetOwnExePathForTest(L"C:\\dl\\SetupPDF_v2_tag123_240_12_1.2.3.4.exe");
    }
    void TearDown() override { torva::SetOwnExePathForTest(L""); }
};

TEST_F(PacketPathTest, OwnNameGivesVersionAndTags) {
    const torva::OwnVersion version = torva::GetOwnVersion();
    EXPECT_EQ(version.a, 1);
    EXPECT_EQ(version.d, 4);
    const torva::NameTags tags = torva::GetNameTags();
    EXPECT_EQ(tags.strVersion, L"2");
    EXPECT_EQ(tags.strChannel, L"tag123");
}

TEST_F(PacketPathTest, ReplacesTheFileNameAndKeepsTheExtension) {
    const struct {
        const wchar_t* configured;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\Temp\\pkg\\setup.exe", L"C:\\Temp\\pkg\\TVPDF_v2_tag123_1.2.3.4.exe"},
        {L"C:/Temp/pkg/setup.msi", L"C:/Temp/pkg/TVPDF_v2_tag123_1.2.3.4.msi"},
        {L"setup.tar.gz", L"TVPDF_v2_tag123_1.2.3.4.gz"},
        // Without a dot the whole file name stands in for the extension.
        {L"C:\\pkg\\setup", L"C:\\pkg\\TVPDF_v2_tag123_1.2.3.4.setup"},
        // The folder ends at the last backslash; the file name after any slash.
        {L"C:\\a/b\\c.d/setup", L"C:\\a/b\\TVPDF_v2_tag123_1.2.3.4.setup"},
        {L"C:\\pkg\\", L"C:\\pkg\\TVPDF_v2_tag123_1.2.3.4."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(torva::MakePacketPath(c.configured), c.expected) << c.configured;
}

TEST(PacketPath, ChannelWithoutVersionTag) {
    torva::SetOwnExePathForTest(L"Z:\\x\\TorvaPDF_abcdef_240_12_3.1.0.2.exe");
    EXPECT_EQ(torva::MakePacketPath(L"C:\\t\\a.exe"), L"C:\\t\\TVPDF_v1_abcdef_3.1.1.2.exe");
    torva::SetOwnExePathForTest(L"");
}

}  // namespace
