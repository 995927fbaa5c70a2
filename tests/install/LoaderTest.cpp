/*
 * Tests the install loader end to end. A table of cases configures a packet record, runs it
 * through the fixture's RunPacket, and checks the result code, the packet's log, whether the
 * product's uninstall entry appeared and whether the packet file survived. Smaller tests cover the
 * empty executable path, PE image kinds, full drive paths, command-line building, StartProcess
 * with waiting, and LaunchProduct. Each case runs on the fixture's fresh scratch folder. The
 * relative-path cases change the current directory and restore it after the run.
 */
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

// What a packet run is given, and what it leaves. Each case runs the module
// loader once on a fresh scratch folder.
enum class PacketFile { Exe, Dll, Absent, NotAnImage, RelativeExe, RelativeDll };
// How the record is altered after Record builds it, before the run.
enum class Change { None, NoDownloadType, NoFuncName, UnknownExport, OverlongExport };
enum class Ran { Nothing, Exe, Dll };
enum class Left { Unchecked, Kept, Deleted };

// One table row. Its name becomes the test's name, so it may hold only letters, digits and
// underscores.
struct RunCase {
    const char* name;
    const char* type;  // moduletype as configured
    PacketFile file;
    const char* extra;  // appended to the parameter string
    Change change;
    int code;
    Ran ran;          // the packet log: nothing, or the parameter string exactly
    bool bInstalled;  // the product's uninstall entry is there afterwards
    Left left;        // the packet file afterwards
};

class LoaderRunTest : public PacketFixture, public ::testing::WithParamInterface<RunCase> {};

TEST_P(LoaderRunTest, RunsThePacket) {
    const RunCase& c = GetParam();
    std::wstring packet;
    switch (c.file) {
        case PacketFile::Exe:
            packet = CopyPacket("packet_exe.exe");
            break;
        case PacketFile::Dll:
            packet = CopyPacket("packet_dll.dll");
            break;
        case PacketFile::Absent:
            // A path in the scratch folder that is never created, with the extension of the
            // configured type.
            packet =
                m_strScratch + (std::string(c.type) == "dll" ? L"\\absent.dll" : L"\\absent.exe");
            break;
        case PacketFile::NotAnImage:
            packet = m_strScratch + L"\\not-an-image.bin";
            // Starts with the MZ signature but has no PE headers, so the signature alone must not
            // pass it.
            ASSERT_TRUE(testenv::WriteFileBytes(packet, "MZ this is only text\r\n"));
            break;
        case PacketFile::RelativeExe:
        case PacketFile::RelativeDll: {
            // A name beside the current directory is never searched for.
            const bool bExe = c.file == PacketFile::RelativeExe;
            // The packet really sits in the scratch folder, which becomes the current directory,
            // yet only its bare name is recorded. A loader that resolved the name against the
            // current directory would find it and run it.
            CopyPacket(bExe ? "packet_exe.exe" : "packet_dll.dll");
            ::SetCurrentDirectoryW(m_strScratch.c_str());
            packet = bExe ? L"packet_exe.exe" : L"packet_dll.dll";
            break;
        }
    }
    KDlFileInfo info = Record(c.type, packet, c.extra);
    switch (c.change) {
        case Change::NoDownloadType:
            info.downloadtype.clear();
            break;
        case Change::NoFuncName:
            info.funcname.clear();
            break;
        case Change::UnknownExport:
            info.funcname = "NoSuchExport";
            break;
        // Cannot be passed whole: nothing is called.
        case Change::OverlongExport:
            info.funcname = std::string(300, 'X');
            break;
        case Change::None:
            break;
    }

    // RunPacket returns the loader's code for this record.
    EXPECT_EQ(RunPacket(info), c.code);
    // Moves the current directory off the scratch folder, since Windows cannot delete a folder
    // that is a process's current directory.
    if (c.file == PacketFile::RelativeExe || c.file == PacketFile::RelativeDll) {
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        ::SetCurrentDirectoryW(temp);
    }
    // The run waited for the packet, so its traces are there already.
    switch (c.ran) {
        case Ran::Nothing:
            EXPECT_TRUE(PacketLog().empty());
            break;
        case Ran::Exe:
            // The packet logs its kind and the exact parameter string, so any change to the string
            // on the way fails the comparison.
            EXPECT_EQ(PacketLog(), "exe: " + info.param + "\r\n");
            break;
        case Ran::Dll:
            EXPECT_EQ(PacketLog(), "dll: " + info.param + "\r\n");
            break;
    }
    EXPECT_EQ(IsProductInstalled(), c.bInstalled);
    if (c.bInstalled) {
        EXPECT_TRUE(testenv::FileExists(m_strInstallDir + L"\\torvapdf.exe"));
        // GetProductFolder gives the install folder with a trailing backslash.
        EXPECT_EQ(GetProductFolder(), m_strInstallDir + L"\\");
    }
    if (c.left != Left::Unchecked) {
        EXPECT_EQ(testenv::FileExists(packet), c.left == Left::Kept);
    }
}

// Reading one row: ModuleTypeIgnoresCaseDll configures DLL and copies packet_dll.dll. It expects
// kOk, a "dll: " log line, the uninstall entry, and the packet kept. Packets given /result:1 or
// /result:7 still yield kOk, and /noregister runs but leaves no entry.
INSTANTIATE_TEST_SUITE_P(
    Table, LoaderRunTest,
    ::testing::Values(
        RunCase{"ExecutableReceivesTheParameterStringIntact", "exe", PacketFile::Exe, "",
                Change::None, loader::kOk, Ran::Exe, true, Left::Kept},
        RunCase{"LibraryReceivesTheParameterStringIntact", "dll", PacketFile::Dll, "", Change::None,
                loader::kOk, Ran::Dll, true, Left::Kept},
        RunCase{"ModuleTypeIgnoresCaseDll", "DLL", PacketFile::Dll, "", Change::None, loader::kOk,
                Ran::Dll, true, Left::Kept},
        RunCase{"ModuleTypeIgnoresCaseExe", "Exe", PacketFile::Exe, "", Change::None, loader::kOk,
                Ran::Exe, true, Left::Kept},
        RunCase{"LibraryReturningFailureStillCounts", "dll", PacketFile::Dll, "/result:1",
                Change::None, loader::kOk, Ran::Dll, true, Left::Kept},
        RunCase{"ExecutableExitingWithAnErrorStillCounts", "exe", PacketFile::Exe, "/result:7",
                Change::None, loader::kOk, Ran::Exe, true, Left::Kept},
        RunCase{"PacketThatRegistersNothingRunsButLeavesNoProduct", "exe", PacketFile::Exe,
                "/noregister", Change::None, loader::kOk, Ran::Exe, false, Left::Kept},
        RunCase{"MissingExecutableIs315", "exe", PacketFile::Absent, "", Change::None,
                loader::kExeMissing, Ran::Nothing, false, Left::Unchecked},
        RunCase{"RelativeExecutablePathIsNeverSearchedFor", "exe", PacketFile::RelativeExe, "",
                Change::None, loader::kExeMissing, Ran::Nothing, false, Left::Unchecked},
        RunCase{"RelativeLibraryPathIsNeverSearchedFor", "dll", PacketFile::RelativeDll, "",
                Change::None, loader::kLoadLibraryFailed, Ran::Nothing, false, Left::Unchecked},
        RunCase{"UnknownModuleTypeIs302AndKeepsThePacket", "msi", PacketFile::Exe, "", Change::None,
                loader::kUnknownModuleType, Ran::Nothing, false, Left::Kept},
        RunCase{"UnusableRecordIs304", "exe", PacketFile::Exe, "", Change::NoDownloadType,
                loader::kUnusableRecord, Ran::Nothing, false, Left::Unchecked},
        RunCase{"LibraryWithoutExportNameIs303AndThePacketIsDeleted", "dll", PacketFile::Dll, "",
                Change::NoFuncName, loader::kPrepareFailed, Ran::Nothing, false, Left::Deleted},
        RunCase{"MissingExportIs312", "dll", PacketFile::Dll, "", Change::UnknownExport,
                loader::kExportMissing, Ran::Nothing, false, Left::Unchecked},
        RunCase{"OverlongExportNameIs312", "dll", PacketFile::Dll, "", Change::OverlongExport,
                loader::kExportMissing, Ran::Nothing, false, Left::Unchecked},
        RunCase{"MissingLibraryIs311", "dll", PacketFile::Absent, "", Change::None,
                loader::kLoadLibraryFailed, Ran::Nothing, false, Left::Unchecked},
        // Files that are not images of the configured kind are refused: a
        // program configured as a library is not mapped, a library not started.
        RunCase{"TextAsExecutableIs313", "exe", PacketFile::NotAnImage, "", Change::None,
                loader::kStartFailed, Ran::Nothing, false, Left::Unchecked},
        RunCase{"TextAsLibraryIs311", "dll", PacketFile::NotAnImage, "", Change::None,
                loader::kLoadLibraryFailed, Ran::Nothing, false, Left::Unchecked},
        RunCase{"ProgramAsLibraryIs311", "dll", PacketFile::Exe, "", Change::None,
                loader::kLoadLibraryFailed, Ran::Nothing, false, Left::Unchecked},
        RunCase{"LibraryAsProgramIs313", "exe", PacketFile::Dll, "", Change::None,
                loader::kStartFailed, Ran::Nothing, false, Left::Unchecked}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

// Prepare refuses the empty path, yet Run still reports the specific kEmptyExePath code.
TEST_F(LoaderTest, EmptyExecutablePathIs314) {
    KInstallLoader packet;
    EXPECT_FALSE(packet.Prepare(L"exe", L"", L"", L"", 0));
    EXPECT_EQ(packet.Run(), loader::kEmptyExePath);
}

TEST_F(LoaderTest, ImageKinds) {
    EXPECT_EQ(GetPeImageKind(BuiltPacket("packet_exe.exe")), PeImageKind::Program);
    EXPECT_EQ(GetPeImageKind(BuiltPacket("packet_dll.dll")), PeImageKind::Library);
    EXPECT_EQ(GetPeImageKind(m_strScratch + L"\\absent.exe"), PeImageKind::NotAnImage);
    // The truncated copy keeps only the first 70 bytes of a real program, MZ signature included,
    // and must still be reported as NotAnImage.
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
    EXPECT_EQ(BuildProcessCommandLine(L"C:\\a b\\x.exe", L"-from:3"),
              L"\"C:\\a b\\x.exe\" -from:3");
    // An empty parameter string still leaves the space after the quoted path.
    EXPECT_EQ(BuildProcessCommandLine(L"C:\\x.exe", L""), L"\"C:\\x.exe\" ");
}

TEST_F(LoaderTest, StartProcessWithWaitReturnsAfterTheProgramEnded) {
    const std::wstring product = CopyPacket("torvapdf.exe");
    // Waiting with INFINITE means the copied product has exited and its log is complete when read.
    // The log holds the quoted full path and the argument.
    ASSERT_TRUE(StartProcess(0, product, L"-probe", INFINITE));
    EXPECT_EQ(testenv::ReadFileBytes(m_strScratch + L"\\torvapdf_log.txt"),
              "\"" + torva::WideToAnsi(product) + "\" -probe\r\n");
    // An image that does not exist makes StartProcess return false.
    EXPECT_FALSE(StartProcess(0, m_strScratch + L"\\absent.exe", L"", INFINITE));
}

TEST_F(LoaderTest, LaunchProductStartsTheInstalledProductFromThree) {
    // Before a packet registers the product, there is nothing to launch.
    EXPECT_FALSE(LaunchProduct()) << "nothing is installed yet";
    ASSERT_EQ(RunPacket(Record("exe", CopyPacket("packet_exe.exe"))), loader::kOk);
    ASSERT_TRUE(LaunchProduct());
    const std::wstring log = m_strInstallDir + L"\\torvapdf_log.txt";
    // The log is waited for rather than read at once, because the launched product may still be
    // running.
    ASSERT_TRUE(WaitForFile(log));
    EXPECT_EQ(ProductLog(),
              "\"" + torva::WideToAnsi(m_strInstallDir) + "\\torvapdf.exe\" -from:3\r\n");
}

}  // namespace
