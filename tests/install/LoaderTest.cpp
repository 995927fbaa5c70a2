#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "PacketFixture.h"
#include "common/TestEnv.h"
#include "base/InstalledProduct.h"
#include "install/KInstallLoader.h"
#include "install/LoaderCodes.h"
#include "base/PeImage.h"
#include "install/ProcessLauncher.h"
#include "base/StringConv.h"

namespace {

using LoaderTest = PacketFixture;

TEST_F(LoaderTest, ExecutablePacketReceivesTheParameterStringIntact) {
    const std::wstring packet = CopyPacket("packet_exe.exe");
    const KDlFileInfo info = Record("exe", packet);
    ASSERT_EQ(RunPacket(info), loader::kOk);
    // The run waited for the packet, so its traces are there already.
    EXPECT_EQ(PacketLog(), "exe: " + info.param + "\r\n");
    EXPECT_TRUE(testenv::FileExists(m_strInstallDir + L"\\torvapdf.exe"));
    EXPECT_TRUE(IsProductInstalled());
    EXPECT_EQ(GetProductFolder(), m_strInstallDir + L"\\");
}

TEST_F(LoaderTest, LibraryPacketReceivesTheParameterStringIntact) {
    const std::wstring packet = CopyPacket("packet_dll.dll");
    const KDlFileInfo info = Record("dll", packet);
    ASSERT_EQ(RunPacket(info), loader::kOk);
    EXPECT_EQ(PacketLog(), "dll: " + info.param + "\r\n");
    EXPECT_TRUE(IsProductInstalled());
}

TEST_F(LoaderTest, ModuleTypeIgnoresCase) {
    EXPECT_EQ(RunPacket(Record("DLL", CopyPacket("packet_dll.dll"))), loader::kOk);
    EXPECT_EQ(RunPacket(Record("Exe", CopyPacket("packet_exe.exe"))), loader::kOk);
    EXPECT_NE(PacketLog().find("dll: "), std::string::npos);
    EXPECT_NE(PacketLog().find("exe: "), std::string::npos);
}

TEST_F(LoaderTest, LibraryReturningFailureStillCounts) {
    const KDlFileInfo info = Record("dll", CopyPacket("packet_dll.dll"), "/result:1");
    EXPECT_EQ(RunPacket(info), loader::kOk);
    EXPECT_EQ(PacketLog(), "dll: " + info.param + "\r\n");
}

TEST_F(LoaderTest, ExecutableExitingWithAnErrorStillCounts) {
    const KDlFileInfo info = Record("exe", CopyPacket("packet_exe.exe"), "/result:7");
    EXPECT_EQ(RunPacket(info), loader::kOk);
    EXPECT_EQ(PacketLog(), "exe: " + info.param + "\r\n");
}

TEST_F(LoaderTest, PacketThatRegistersNothingStillRunsButLeavesNoProduct) {
    EXPECT_EQ(RunPacket(Record("exe", CopyPacket("packet_exe.exe"), "/noregister")), loader::kOk);
    EXPECT_FALSE(PacketLog().empty());
    EXPECT_FALSE(IsProductInstalled());
}

TEST_F(LoaderTest, MissingExecutableIs315) {
    EXPECT_EQ(RunPacket(Record("exe", m_strScratch + L"\\absent.exe")), loader::kExeMissing);
    EXPECT_TRUE(PacketLog().empty());
}

TEST_F(LoaderTest, RelativeExecutablePathIsNeverSearchedFor) {
    CopyPacket("packet_exe.exe");
    ::SetCurrentDirectoryW(m_strScratch.c_str());
    EXPECT_EQ(RunPacket(Record("exe", L"packet_exe.exe")), loader::kExeMissing);
    EXPECT_EQ(RunPacket(Record("dll", L"packet_dll.dll")), loader::kLoadLibraryFailed);
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    ::SetCurrentDirectoryW(temp);
    EXPECT_TRUE(PacketLog().empty());
}

TEST_F(LoaderTest, EmptyExecutablePathIs314) {
    KInstallLoader packet;
    EXPECT_FALSE(packet.Prepare(L"exe", L"", L"", L"", 0));
    EXPECT_EQ(packet.Run(), loader::kEmptyExePath);
}

TEST_F(LoaderTest, UnknownModuleTypeIs302) {
    const std::wstring packet = CopyPacket("packet_exe.exe");
    EXPECT_EQ(RunPacket(Record("msi", packet)), loader::kUnknownModuleType);
    EXPECT_TRUE(testenv::FileExists(packet));
}

TEST_F(LoaderTest, UnusableRecordIs304) {
    KDlFileInfo info = Record("exe", CopyPacket("packet_exe.exe"));
    info.downloadtype.clear();
    EXPECT_EQ(RunPacket(info), loader::kUnusableRecord);
    EXPECT_TRUE(PacketLog().empty());
}

TEST_F(LoaderTest, LibraryWithoutExportNameIs303AndThePacketIsDeleted) {
    const std::wstring packet = CopyPacket("packet_dll.dll");
    KDlFileInfo info = Record("dll", packet);
    info.funcname.clear();
    EXPECT_EQ(RunPacket(info), loader::kPrepareFailed);
    EXPECT_FALSE(testenv::FileExists(packet));
}

TEST_F(LoaderTest, MissingExportIs312) {
    KDlFileInfo info = Record("dll", CopyPacket("packet_dll.dll"));
    info.funcname = "NoSuchExport";
    EXPECT_EQ(RunPacket(info), loader::kExportMissing);
    info.funcname = std::string(300, 'X');  // cannot be passed whole: nothing is called
    EXPECT_EQ(RunPacket(info), loader::kExportMissing);
    EXPECT_TRUE(PacketLog().empty());
}

TEST_F(LoaderTest, MissingLibraryIs311) {
    EXPECT_EQ(RunPacket(Record("dll", m_strScratch + L"\\absent.dll")),
              loader::kLoadLibraryFailed);
}

TEST_F(LoaderTest, FilesThatAreNotImagesOfTheConfiguredKindAreRefused) {
    const std::wstring text = m_strScratch + L"\\not-an-image.bin";
    ASSERT_TRUE(testenv::WriteFileBytes(text, "MZ this is only text\r\n"));
    EXPECT_EQ(RunPacket(Record("exe", text)), loader::kStartFailed);
    EXPECT_EQ(RunPacket(Record("dll", text)), loader::kLoadLibraryFailed);
    // A program configured as a library is not mapped, and a library is not started.
    EXPECT_EQ(RunPacket(Record("dll", CopyPacket("packet_exe.exe"))), loader::kLoadLibraryFailed);
    EXPECT_EQ(RunPacket(Record("exe", CopyPacket("packet_dll.dll"))), loader::kStartFailed);
    EXPECT_TRUE(PacketLog().empty());
}

TEST_F(LoaderTest, ImageKinds) {
    EXPECT_EQ(GetPeImageKind(BuiltPacket("packet_exe.exe")), PeImageKind::Program);
    EXPECT_EQ(GetPeImageKind(BuiltPacket("packet_dll.dll")), PeImageKind::Library);
    EXPECT_EQ(GetPeImageKind(m_strScratch + L"\\absent.exe"), PeImageKind::NotAnImage);
    const std::wstring truncated = m_strScratch + L"\\truncated.exe";
    std::string head = testenv::ReadFileBytes(BuiltPacket("packet_exe.exe")).substr(0, 70);
    ASSERT_TRUE(testenv::WriteFileBytes(truncated, head));
    EXPECT_EQ(GetPeImageKind(truncated), PeImageKind::NotAnImage);
}

TEST(LoaderPaths, FullDrivePaths) {
    EXPECT_TRUE(IsFullDrivePath(L"C:\\a.exe"));
    EXPECT_TRUE(IsFullDrivePath(L"z:\\dir\\a.dll"));
    EXPECT_FALSE(IsFullDrivePath(L"a.exe"));
    EXPECT_FALSE(IsFullDrivePath(L"C:a.exe"));
    EXPECT_FALSE(IsFullDrivePath(L"\\dir\\a.exe"));
    EXPECT_FALSE(IsFullDrivePath(L"C:\\"));
    EXPECT_FALSE(IsFullDrivePath(L""));
}

TEST(ProcessCommandLine, QuotedPathSpaceThenParameters) {
    EXPECT_EQ(BuildProcessCommandLine(L"C:\\a b\\x.exe", L"-from:3"), L"\"C:\\a b\\x.exe\" -from:3");
    EXPECT_EQ(BuildProcessCommandLine(L"C:\\x.exe", L""), L"\"C:\\x.exe\" ");
}

TEST_F(LoaderTest, StartProcessWithWaitReturnsAfterTheProgramEnded) {
    const std::wstring product = CopyPacket("torvapdf.exe");
    ASSERT_TRUE(StartProcess(0, product, L"-probe", INFINITE));
    EXPECT_EQ(testenv::ReadFileBytes(m_strScratch + L"\\torvapdf_log.txt"),
              "\"" + torva::WideToAnsi(product) + "\" -probe\r\n");
    EXPECT_FALSE(StartProcess(0, m_strScratch + L"\\absent.exe", L"", INFINITE));
}

TEST_F(LoaderTest, LaunchProductStartsTheInstalledProductFromThree) {
    EXPECT_FALSE(LaunchProduct()) << "nothing is installed yet";
    ASSERT_EQ(RunPacket(Record("exe", CopyPacket("packet_exe.exe"))), loader::kOk);
    ASSERT_TRUE(LaunchProduct());
    const std::wstring log = m_strInstallDir + L"\\torvapdf_log.txt";
    ASSERT_TRUE(WaitForFile(log));
    EXPECT_EQ(ProductLog(),
              "\"" + torva::WideToAnsi(m_strInstallDir) + "\\torvapdf.exe\" -from:3\r\n");
}

}  // namespace
