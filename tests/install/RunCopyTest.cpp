// The private copy a packet runs from: its bytes and digest, the folder it
// lives in and the security of that folder, and that nothing stays behind.

#include <gtest/gtest.h>
#include <windows.h>
#include <aclapi.h>

#include <string>

#include "FolderAcl.h"
#include "FolderLink.h"
#include "PacketFixture.h"
#include "base/KMD5.h"
#include "base/UniqueAny.h"
#include "common/TestEnv.h"
#include "install/KPacketRunCopy.h"

namespace {

using RunCopyTest = PacketFixture;

constexpr ACCESS_MASK kReadAndExecute = FILE_GENERIC_READ | FILE_GENERIC_EXECUTE;

std::wstring FolderOf(const std::wstring& path) {
    return path.substr(0, path.rfind(L'\\'));
}

std::wstring SystemTempFolder() {
    wchar_t windows[MAX_PATH] = {};
    ::GetSystemWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows) + L"\\Temp";
}

bool SameFolder(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

TEST_F(RunCopyTest, CopyHoldsTheSameBytesInAFreshFolderAndGoesAway) {
    const std::wstring packet = CopyPacket("packet_dll.dll", L"TVPDF_v1_1.0.0.1.dll");
    std::wstring copyPath;
    std::wstring folder;
    {
        KPacketRunCopy copy;
        ASSERT_TRUE(copy.Make(packet));
        copyPath = copy.Path();
        folder = copy.Folder();
        EXPECT_EQ(copy.Md5(), Md5FileUpperHex(packet));
        EXPECT_EQ(testenv::ReadFileBytes(copyPath), testenv::ReadFileBytes(packet));
        // Same file name, in a folder of its own under the system's temporary folder.
        EXPECT_EQ(copyPath, folder + L"\\TVPDF_v1_1.0.0.1.dll");
        EXPECT_TRUE(SameFolder(FolderOf(folder), SystemTempFolder())) << FolderOf(folder).c_str();

        KPacketRunCopy second;
        ASSERT_TRUE(second.Make(packet));
        EXPECT_NE(second.Folder(), folder) << "every copy gets a folder of its own";
    }
    EXPECT_FALSE(testenv::FileExists(copyPath));
    EXPECT_EQ(::GetFileAttributesW(folder.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(testenv::FileExists(packet)) << "the downloaded packet is not the copy's to delete";
}

TEST_F(RunCopyTest, UnreadableSourceLeavesNothingBehind) {
    KPacketRunCopy copy;
    EXPECT_FALSE(copy.Make(m_strScratch + L"\\absent.exe"));
    EXPECT_TRUE(copy.Path().empty());
    EXPECT_TRUE(copy.Folder().empty());
    EXPECT_TRUE(copy.Md5().empty());

    // A file that someone else holds open for writing is not read meanwhile.
    const std::wstring busy = CopyPacket("packet_exe.exe");
    torva::unique_hfile writer(::CreateFileW(busy.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer);
    EXPECT_FALSE(copy.Make(busy));
    EXPECT_TRUE(copy.Folder().empty());
}

// The copy is held for reading until it is removed: nobody rewrites or
// deletes it in between, while a packet may still read its own file.
TEST_F(RunCopyTest, CopyIsHeldAgainstWritersAndDeletersUntilRemoved) {
    KPacketRunCopy copy;
    ASSERT_TRUE(copy.Make(CopyPacket("packet_exe.exe")));
    torva::unique_hfile writer(::CreateFileW(copy.Path().c_str(), GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(writer) << "the copy could be rewritten before its run";
    EXPECT_FALSE(::DeleteFileW(copy.Path().c_str()));
    torva::unique_hfile reader(::CreateFileW(copy.Path().c_str(), GENERIC_READ, FILE_SHARE_READ,
                                             nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(reader) << "a packet reading itself with read sharing only";
    reader.reset();
    const std::wstring path = copy.Path();
    copy.Remove();
    EXPECT_FALSE(testenv::FileExists(path));
}

TEST_F(RunCopyTest, FailedCopyTellsItsOwnError) {
    KPacketRunCopy copy;
    EXPECT_FALSE(copy.Make(m_strScratch + L"\\absent.exe"));
    EXPECT_EQ(copy.Error(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    const std::wstring busy = CopyPacket("packet_exe.exe");
    torva::unique_hfile writer(::CreateFileW(busy.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer);
    EXPECT_FALSE(copy.Make(busy));
    EXPECT_EQ(copy.Error(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    writer.reset();
    EXPECT_TRUE(copy.Make(busy));
    EXPECT_EQ(copy.Error(), static_cast<DWORD>(ERROR_SUCCESS));
}

// Only a packet inside the deletable folder is ever deleted, and through the
// handle that read it: re-pointing its folder afterwards changes nothing.
TEST_F(RunCopyTest, SourceIsDeletedThroughItsHandleAndOnlyInsideTheDeletableFolder) {
    const std::wstring own = m_strScratch + L"\\own";
    const std::wstring victim = m_strScratch + L"\\victim";
    ASSERT_TRUE(::CreateDirectoryW(own.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(victim.c_str(), nullptr));
    const struct {
        const char* name;
        const wchar_t* folder;   // where the packet lies, under the scratch folder
        bool bDeletableGiven;    // the own folder is named deletable
        bool bSwapFolderBefore;  // the packet's folder re-pointed after the copy
        bool bDeleted;
    } cases[] = {
        {"inside, deletable", L"\\own\\a", true, false, true},
        {"inside, folder re-pointed after reading", L"\\own\\b", true, true, true},
        {"no deletable folder", L"\\own\\c", false, false, false},
        {"outside the deletable folder", L"\\user", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring folder = m_strScratch + c.folder;
        ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
        const std::wstring packet = folder + L"\\TVPDF_v1_1.0.0.1.exe";
        ASSERT_TRUE(::CopyFileW(BuiltPacket("packet_exe.exe").c_str(), packet.c_str(), FALSE));
        ASSERT_TRUE(testenv::WriteFileBytes(victim + L"\\TVPDF_v1_1.0.0.1.exe", "victim"));

        KPacketRunCopy copy;
        ASSERT_TRUE(copy.Make(packet, c.bDeletableGiven ? own : std::wstring()));
        EXPECT_EQ(copy.MayDeleteSource(), c.bDeleted);
        if (c.bSwapFolderBefore) {
            ASSERT_TRUE(::MoveFileW(folder.c_str(), (folder + L".orig").c_str()));
            ASSERT_TRUE(LinkFolder(folder, victim));
        }
        EXPECT_EQ(copy.DeleteSource(), c.bDeleted);
        copy.Remove();
        EXPECT_EQ(testenv::ReadFileBytes(victim + L"\\TVPDF_v1_1.0.0.1.exe"), "victim");
        const std::wstring original =
            c.bSwapFolderBefore ? folder + L".orig\\TVPDF_v1_1.0.0.1.exe" : packet;
        // Wine loses a deleted file whose folder was renamed away after it was
        // opened (it keeps the old name): only the victim check holds there.
        if (!(c.bSwapFolderBefore && RunningUnderWine())) {
            EXPECT_EQ(testenv::FileExists(original), !c.bDeleted);
        }
        if (c.bSwapFolderBefore) {
            EXPECT_TRUE(RemoveFolderLink(folder));
        }
    }
}

// The security handed to CreateDirectoryW for every run folder.
TEST(RunFolderSecurity, OnlyAdministratorsAndSystemMayWriteEveryoneMayRun) {
    torva::unique_hlocal security = MakeRunFolderSecurity();
    ASSERT_TRUE(security);
    const FolderAclFacts facts = ReadFolderAcl(security.get());
    EXPECT_TRUE(facts.bHasDacl);
    EXPECT_TRUE(facts.bProtected) << "nothing may flow in from the parent folder";
    EXPECT_FALSE(facts.bAnyInherited);
    EXPECT_FALSE(facts.bUnknownAce);
    EXPECT_EQ(facts.ordinaryWrites, 0u);
    EXPECT_EQ(facts.everyoneAccess & kReadAndExecute, kReadAndExecute)
        << "an executable packet starts as the desktop user";
    // An owner may always rewrite the DACL: pinned to administrators, never
    // left to the creator (who may be the desktop user's own account).
    PSID owner = nullptr;
    BOOL defaulted = TRUE;
    ASSERT_TRUE(::GetSecurityDescriptorOwner(security.get(), &owner, &defaulted));
    ASSERT_NE(owner, nullptr);
    EXPECT_TRUE(::IsWellKnownSid(owner, WinBuiltinAdministratorsSid));
}

// The reading of ACEs that the checks above and below rely on, on cases that
// must fail it as well as one that passes.
TEST(RunFolderSecurity, AclReadingTellsOrdinaryWritersApart) {
    const struct {
        const wchar_t* sddl;
        bool refusesOrdinaryWrites;
        bool protectedAndExplicit;
    } cases[] = {
        {L"D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;FRFX;;;WD)", true, true},
        {L"D:P(A;OICI;FA;;;BA)(A;OICI;FRFX;;;WD)(A;OICI;FW;;;BU)", false, true},
        {L"D:P(A;OICI;FA;;;BA)(A;;0x4;;;AU)", false, true},  // may add subfolders
        {L"D:P(A;OICI;FA;;;BA)(A;OICI;GA;;;S-1-5-21-1004336348-1177238915-682003330-1001)", false,
         true},
        {L"D:P(A;OICI;FA;;;BA)(A;IO;FA;;;WD)", true, true},          // applies to children only
        {L"D:P(D;;FA;;;WD)(A;;FA;;;WD)(A;;FA;;;BA)", true, true},    // denied first
        {L"D:(A;OICIID;FA;;;BA)(A;OICIID;FRFX;;;WD)", true, false},  // inherited
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.sddl)));
        const FolderAclFacts facts = ReadFolderAclFromSddl(c.sddl);
        EXPECT_EQ(facts.ordinaryWrites == 0, c.refusesOrdinaryWrites);
        EXPECT_EQ(facts.bHasDacl && facts.bProtected && !facts.bAnyInherited,
                  c.protectedAndExplicit);
    }

    // No DACL at all lets everyone do everything. (Built by hand: Wine reads
    // "D:NO_ACCESS_CONTROL" as an empty DACL, which refuses everyone.)
    SECURITY_DESCRIPTOR open = {};
    ASSERT_TRUE(::InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(::SetSecurityDescriptorDacl(&open, TRUE, nullptr, FALSE));
    const FolderAclFacts facts = ReadFolderAcl(&open);
    EXPECT_FALSE(facts.bHasDacl);
    EXPECT_NE(facts.ordinaryWrites, 0u);
}

// The run folder's DACL as the system stored it.
TEST_F(RunCopyTest, RunFolderRefusesOrdinaryWritersAsReadBack) {
    KPacketRunCopy copy;
    ASSERT_TRUE(copy.Make(CopyPacket("packet_exe.exe")));
    PSECURITY_DESCRIPTOR raw = nullptr;
    ASSERT_EQ(::GetNamedSecurityInfoW(copy.Folder().c_str(), SE_FILE_OBJECT,
                                      DACL_SECURITY_INFORMATION | OWNER_SECURITY_INFORMATION,
                                      nullptr, nullptr, nullptr, nullptr, &raw),
              static_cast<DWORD>(ERROR_SUCCESS));
    torva::unique_hlocal descriptor(raw);
    if (RunningUnderWine())
        GTEST_SKIP() << "Wine keeps no DACL for files: it reports one made from the Unix mode bits";

    const FolderAclFacts facts = ReadFolderAcl(descriptor.get());
    EXPECT_TRUE(facts.bHasDacl);
    EXPECT_TRUE(facts.bProtected);
    EXPECT_FALSE(facts.bAnyInherited);
    EXPECT_FALSE(facts.bUnknownAce);
    EXPECT_EQ(facts.ordinaryWrites, 0u);
    EXPECT_EQ(facts.everyoneAccess & kReadAndExecute, kReadAndExecute);

    // An owner may always rewrite the DACL: it must be a privileged one.
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    ASSERT_TRUE(::GetSecurityDescriptorOwner(descriptor.get(), &owner, &defaulted));
    ASSERT_NE(owner, nullptr);
    EXPECT_TRUE(::IsWellKnownSid(owner, WinBuiltinAdministratorsSid) ||
                ::IsWellKnownSid(owner, WinLocalSystemSid));
}

}  // namespace
