// Protected folders and the file operations that act through a handle, the
// search path of system libraries and the choice of the desktop user's shell.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "FolderAcl.h"
#include "FolderLink.h"
#include "base/ProtectedFolder.h"
#include "base/SystemLibrary.h"
#include "base/UniqueAny.h"
#include "base/UserTokens.h"
#include "common/TestEnv.h"

namespace {

// Each test gets a fresh scratch folder. TearDown removes a link named "linked", in case a test
// left one, before removing the tree.
class ProtectedFolderTest : public ::testing::Test {
protected:
    void SetUp() override { m_strDir = testenv::MakeScratchDir(L"protected"); }
    void TearDown() override {
        RemoveFolderLink(m_strDir + L"\\linked");
        testenv::RemoveTree(m_strDir);
    }
    std::wstring m_strDir;
};

// DELETE access allows deletion through the handle. FILE_FLAG_OPEN_REPARSE_POINT opens a link as
// itself rather than its target. Sharing only read means others cannot open the file for write or
// delete while it is held.
torva::unique_hfile OpenForDelete(const std::wstring& path) {
    return torva::unique_hfile(::CreateFileW(path.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ,
                                             nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                             nullptr));
}

// Re-points `folder` at `target` as the desktop user could: renamed away, a
// link in its place.
void SwapForLink(const std::wstring& folder, const std::wstring& target) {
    // The folder is renamed while a handle to a file inside it stays open. GetLastError is printed
    // on failure.
    ASSERT_TRUE(::MoveFileW(folder.c_str(), (folder + L".orig").c_str())) << ::GetLastError();
    ASSERT_TRUE(LinkFolder(folder, target));
}

TEST(ProtectedSecurity, OwnerIsAdministratorsAndOnlyTheyAndTheSystemMayWrite) {
    // The descriptor is owned by unique_hlocal.
    torva::unique_hlocal security = torva::MakeProtectedFolderSecurity();
    ASSERT_TRUE(security);
    PSID owner = nullptr;
    BOOL defaulted = TRUE;
    ASSERT_TRUE(::GetSecurityDescriptorOwner(security.get(), &owner, &defaulted));
    ASSERT_NE(owner, nullptr) << "an owner left to the creator may be the desktop user";
    EXPECT_TRUE(::IsWellKnownSid(owner, WinBuiltinAdministratorsSid));
    // ReadFolderAcl summarizes the DACL: present, protected from inheritance, and granting write
    // to no ordinary account.
    const FolderAclFacts facts = ReadFolderAcl(security.get());
    EXPECT_TRUE(facts.bHasDacl);
    EXPECT_TRUE(facts.bProtected);
    EXPECT_EQ(facts.ordinaryWrites, 0u);
}

TEST_F(ProtectedFolderTest, MissingTempFolderIsCreated) {
    const std::wstring windows = m_strDir + L"\\windows";
    ASSERT_TRUE(::CreateDirectoryW(windows.c_str(), nullptr));
    // Creates Temp under the given folder and returns its path. A trailing backslash gives the
    // same result, and a base folder that does not exist gives an empty string.
    EXPECT_EQ(torva::EnsureTempFolderIn(windows), windows + L"\\Temp");
    EXPECT_NE(::GetFileAttributesW((windows + L"\\Temp").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(torva::EnsureTempFolderIn(windows + L"\\"), windows + L"\\Temp") << "already there";
    EXPECT_EQ(torva::EnsureTempFolderIn(m_strDir + L"\\absent"), L"");
}

TEST_F(ProtectedFolderTest, FreshFoldersAreNewAndALinkIsNeverAccepted) {
    const std::wstring first = torva::CreateFreshProtectedFolder(m_strDir, L"run");
    const std::wstring second = torva::CreateFreshProtectedFolder(m_strDir, L"run");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    // Length size+4 covers the backslash and "run", so each name starts with the prefix directly
    // under the base.
    EXPECT_EQ(first.compare(0, m_strDir.size() + 4, m_strDir + L"\\run"), 0) << first.c_str();

    const std::wstring made = m_strDir + L"\\made";
    EXPECT_TRUE(torva::CreateOrAcceptProtectedFolder(made));
    // A name the desktop user took first with a link to elsewhere.
    const std::wstring elsewhere = m_strDir + L"\\elsewhere";
    ASSERT_TRUE(::CreateDirectoryW(elsewhere.c_str(), nullptr));
    ASSERT_TRUE(LinkFolder(m_strDir + L"\\linked", elsewhere));
    // A link at the name is refused instead of being accepted as an existing folder.
    EXPECT_FALSE(torva::CreateOrAcceptProtectedFolder(m_strDir + L"\\linked"));
}

TEST(InsideFolder, NamesOnlyWhatLiesInside) {
    const struct {
        const wchar_t* path;
        bool inside;
    } cases[] = {
        {L"C:\\Windows\\Temp\\Root\\1_2_3\\p.exe", true},
        {L"c:\\windows\\temp\\ROOT\\p.exe", true},
        {L"C:\\Windows\\Temp\\Root", false},
        {L"C:\\Windows\\Temp\\Root\\", false},
        {L"C:\\Windows\\Temp\\RootX\\p.exe", false},
        {L"C:\\Windows\\Temp\\Root\\..\\p.exe", false},
        {L"C:\\Windows\\Temp\\Root\\.\\p.exe", false},
        {L"C:\\Users\\u\\Temp\\Root\\p.exe", false},
        {L"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
        // Matching ignores case and needs a component below the root. The root itself, a sibling
        // sharing its prefix, and any "." or ".." component are rejected.
        EXPECT_EQ(torva::IsInsideFolder(c.path, L"C:\\Windows\\Temp\\Root"), c.inside);
    }
    EXPECT_FALSE(torva::IsInsideFolder(L"C:\\x\\p.exe", L""));
}

// The file that was opened goes, not whatever the name names by then.
TEST_F(ProtectedFolderTest, DeleteThroughHandleRemovesTheOpenedFileNotTheRepointedName) {
    // Unswapped first: the file goes.
    {
        const std::wstring plain = m_strDir + L"\\plain.exe";
        ASSERT_TRUE(testenv::WriteFileBytes(plain, "packet"));
        torva::unique_hfile handle = OpenForDelete(plain);
        ASSERT_TRUE(handle);
        // On an unchanged path, deleting through the handle removes the file once the handle
        // closes.
        EXPECT_TRUE(torva::DeleteThroughHandle(handle.get())) << ::GetLastError();
        handle.reset();
        EXPECT_FALSE(testenv::FileExists(plain));
    }
    const std::wstring folder = m_strDir + L"\\packets";
    const std::wstring victim = m_strDir + L"\\victim";
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(victim.c_str(), nullptr));
    ASSERT_TRUE(testenv::WriteFileBytes(folder + L"\\p.exe", "packet"));
    ASSERT_TRUE(testenv::WriteFileBytes(victim + L"\\p.exe", "victim"));

    torva::unique_hfile packet = OpenForDelete(folder + L"\\p.exe");
    ASSERT_TRUE(packet);
    // The folder is renamed and replaced by a link to victim while the handle stays open.
    SwapForLink(folder, victim);
    EXPECT_TRUE(torva::DeleteThroughHandle(packet.get())) << ::GetLastError();
    packet.reset();
    // The file the name now reaches is untouched.
    EXPECT_EQ(testenv::ReadFileBytes(victim + L"\\p.exe"), "victim");
    // Wine keeps the name a handle was opened with and loses the file once its
    // folder is renamed away: there it is refused, yet never the name's new target.
    if (!RunningUnderWine()) {
        EXPECT_FALSE(testenv::FileExists(folder + L".orig\\p.exe"));
    }
    RemoveFolderLink(folder);
}

TEST_F(ProtectedFolderTest, RenameThroughHandleStaysInTheFilesOwnFolder) {
    const std::wstring folder = m_strDir + L"\\logs";
    const std::wstring victim = m_strDir + L"\\victim";
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(victim.c_str(), nullptr));
    ASSERT_TRUE(testenv::WriteFileBytes(folder + L"\\install.log", "new"));
    ASSERT_TRUE(testenv::WriteFileBytes(folder + L"\\install.log0", "old backup"));
    ASSERT_TRUE(testenv::WriteFileBytes(victim + L"\\install.log0", "victim"));

    torva::unique_hfile log = OpenForDelete(folder + L"\\install.log");
    ASSERT_TRUE(log);
    torva::unique_hfile dir(::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_TRUE(dir);
    // Three refusals: a name containing "..", an empty name, and no folder handle. Only a bare
    // name inside dir is accepted.
    EXPECT_FALSE(torva::RenameInFolderThroughHandle(log.get(), dir.get(), L"..\\install.log0"));
    EXPECT_FALSE(torva::RenameInFolderThroughHandle(log.get(), dir.get(), L""));
    EXPECT_FALSE(torva::RenameInFolderThroughHandle(log.get(), nullptr, L"install.log0"));
    // The existing install.log0 in the same folder is replaced.
    EXPECT_TRUE(torva::RenameInFolderThroughHandle(log.get(), dir.get(), L"install.log0"))
        << ::GetLastError();
    log.reset();
    EXPECT_EQ(testenv::ReadFileBytes(folder + L"\\install.log0"), "new") << "the backup replaced";
    EXPECT_FALSE(testenv::FileExists(folder + L"\\install.log"));
    EXPECT_EQ(testenv::ReadFileBytes(victim + L"\\install.log0"), "victim");
}

TEST_F(ProtectedFolderTest, PlainFileHasOneLinkAndIsNoLink) {
    const std::wstring file = m_strDir + L"\\a.txt";
    ASSERT_TRUE(testenv::WriteFileBytes(file, "a"));
    {
        torva::unique_hfile handle = OpenForDelete(file);
        ASSERT_TRUE(handle);
        // One name and not a reparse point.
        EXPECT_TRUE(torva::IsPlainSingleLinkFile(handle.get()));
    }
    ASSERT_TRUE(::CreateHardLinkW((m_strDir + L"\\b.txt").c_str(), file.c_str(), nullptr));
    torva::unique_hfile handle = OpenForDelete(file);
    ASSERT_TRUE(handle);
    EXPECT_FALSE(torva::IsPlainSingleLinkFile(handle.get())) << "a second name reaches it";
}

// Without SetDefaultDllDirectories, the delay-loaded system libraries are
// loaded from the system folder before anything can use them.
TEST(DllSearchPath, WithoutSearchFlagsDelayLoadedLibrariesComeFromTheSystemFolder) {
    size_t count = 0;
    // The list and its count come from the library; the test only checks that the four names are
    // among them.
    const wchar_t* const* names = torva::DelayLoadedSystemLibraries(count);
    // Every delay import of the executable but comctl32, which its manifest
    // binds to the side-by-side assembly by full path.
    for (const wchar_t* expected : {L"gdiplus.dll", L"crypt32.dll", L"bcrypt.dll", L"oleacc.dll"}) {
        EXPECT_TRUE(
            std::any_of(names, names + count,
                        [&](const wchar_t* name) { return std::wcscmp(name, expected) == 0; }))
            << testing::PrintToString(std::wstring(expected)) << " is not preloaded";
    }
    // With false, the call itself must load each listed library, which the loop then finds already
    // loaded from the system folder.
    torva::HardenDllSearchPathAs(false);
    wchar_t system[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    ASSERT_GT(length, 0u);
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(names[i])));
        HMODULE module = ::GetModuleHandleW(names[i]);
        ASSERT_NE(module, nullptr) << "not loaded before its first use";
        wchar_t path[MAX_PATH] = {};
        ASSERT_GT(::GetModuleFileNameW(module, path, MAX_PATH), 0u);
        // Compares only the first length characters, ignoring case, so the module path must begin
        // with the system directory.
        EXPECT_EQ(::CompareStringOrdinal(path, static_cast<int>(length), system,
                                         static_cast<int>(length), TRUE),
                  CSTR_EQUAL)
            << testing::PrintToString(std::wstring(path));
    }
}

TEST(DesktopShell, OnlyTheShellOfTheOwnSessionIsTaken) {
    // Each entry is pid, image name and session.
    const std::vector<KProcessEntry> processes = {
        {100, L"explorer.exe", 0},  // another session's shell comes first
        {200, L"svchost.exe", 1},  {300, L"EXPLORER.EXE", 1},
        {400, L"explorer.exe", 1}, {500, L"explorer.exe", 3},
    };
    const struct {
        DWORD session;
        DWORD shell;
    } cases[] = {{1, 300}, {3, 500}, {0, 100}, {2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.session);
        EXPECT_EQ(FindShellInSession(processes, L"explorer.exe", c.session), c.shell);
    }
    // A shell name matching no process gives 0.
    EXPECT_EQ(FindShellInSession(processes, L"other.exe", 1), 0u);
}

}  // namespace
