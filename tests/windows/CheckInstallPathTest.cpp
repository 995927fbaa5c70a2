#include <gtest/gtest.h>

#include <map>
#include <string>

#include "windows/CheckInstallPath.h"

namespace {

constexpr ULONGLONG kGiB = 1024ULL * 1024 * 1024;

// Drives C: (fixed, 10 GiB free), D: (fixed, 1 GiB less one byte), E: (CD-ROM);
// C:\ro is an existing read-only folder.
class FakeVolumes : public IVolumeQuery {
public:
    DWORD GetAttributes(const std::wstring& path) override {
        if (path == L"C:\\ro")
            return FILE_ATTRIBUTE_READONLY;
        if (path == L"C:\\rodir")
            return FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY;
        return INVALID_FILE_ATTRIBUTES;
    }
    UINT GetDriveType(const std::wstring& root) override {
        if (root == L"C:\\" || root == L"D:\\")
            return DRIVE_FIXED;
        if (root == L"E:\\")
            return DRIVE_CDROM;
        return DRIVE_NO_ROOT_DIR;
    }
    bool GetFreeBytes(const std::wstring& root, ULONGLONG* freeBytes) override {
        if (root == L"C:\\")
            *freeBytes = 10 * kGiB;
        else if (root == L"D:\\")
            *freeBytes = kGiB - 1;
        else
            return false;
        return true;
    }
};

struct PathCase {
    std::wstring path;
    int code;
};

class CheckInstallPathCodes : public ::testing::TestWithParam<PathCase> {};

TEST_P(CheckInstallPathCodes, GivesTheCode) {
    FakeVolumes volumes;
    EXPECT_EQ(CheckInstallPath(GetParam().path, volumes), GetParam().code)
        << GetParam().path.c_str();
}

std::wstring PathOfLength(size_t length) {
    std::wstring path = L"C:\\";
    while (path.size() < length) path += L'a';
    return path;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CheckInstallPathCodes,
    ::testing::Values(PathCase{L"C:\\Program Files\\torvapdf\\", installpath::kOk},
                      PathCase{L"C:", installpath::kUnusable},  // a bare drive letter
                      PathCase{L"", installpath::kUnusable},
                      PathCase{L"C:\\ro", installpath::kUnusable},
                      // Read-only together with other attributes is not "exactly read-only".
                      PathCase{L"C:\\rodir", installpath::kOk},
                      PathCase{L"E:\\apps", installpath::kNotFixedDrive},
                      PathCase{L"Q:\\apps", installpath::kNotFixedDrive},
                      PathCase{L"C:\\a|b", installpath::kIllegalCharacter},
                      PathCase{L"C:\\a:b", installpath::kIllegalCharacter},
                      PathCase{L"C:\\a/b", installpath::kIllegalCharacter},
                      PathCase{L"C:\\a\"b", installpath::kIllegalCharacter},
                      PathCase{L"C:\\a?b*<>", installpath::kIllegalCharacter},
                      // The drive part itself is not searched.
                      PathCase{L"C:\\", installpath::kOk},
                      PathCase{L"D:\\apps", installpath::kLowDiskSpace},
                      PathCase{PathOfLength(150), installpath::kOk},
                      PathCase{PathOfLength(151), installpath::kTooLong},
                      // The order of the rules: the character rule comes before the length.
                      PathCase{PathOfLength(160) + L"|", installpath::kIllegalCharacter},
                      // Quotes and control characters anywhere, the drive part
                      // included: none may end the quoted folder on a command line.
                      PathCase{L"\"C:\\x", installpath::kIllegalCharacter},
                      PathCase{L"C:\\x\"", installpath::kIllegalCharacter},
                      PathCase{L"C:\\a\r\nb", installpath::kIllegalCharacter},  // pasted line break
                      PathCase{L"C:\\a\tb", installpath::kIllegalCharacter},
                      PathCase{L"C:\\a\x7F", installpath::kIllegalCharacter},
                      PathCase{L"\x1B:\\a", installpath::kIllegalCharacter},
                      PathCase{L"Q:\\a\"", installpath::kIllegalCharacter}));

// The packets receive the folder in the ANSI code page; a character it cannot
// carry would reach them as another one.
TEST(CheckInstallPath, RefusesWhatTheAnsiCodePageCannotCarry) {
    if (::GetACP() == CP_UTF8)
        GTEST_SKIP() << "a UTF-8 code page carries every character";
    FakeVolumes volumes;
    EXPECT_EQ(CheckInstallPath(L"C:\\apps\\\U0001F600", volumes), installpath::kIllegalCharacter);
    EXPECT_EQ(CheckInstallPath(L"C:\\apps\\Torva PDF", volumes), installpath::kOk);
}

}  // namespace
