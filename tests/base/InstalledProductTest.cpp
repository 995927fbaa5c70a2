/*
 * Checks how the product is found through the registry. An UninstallString under the uninstall
 * key, in the 64-bit or 32-bit view, must name an existing file for IsProductInstalled to be true,
 * and GetProductFolder returns that file's folder with a trailing backslash. The uninstall
 * counters come from a per-user key first and from a shared HKEY_CLASSES_ROOT key second. The
 * fixture deletes all these keys before and after each test and writes a small uninstaller file
 * into a scratch folder.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/TestEnv.h"
#include "base/DeploySettings.h"
#include "base/InstalledProduct.h"
#include "base/Registry.h"

namespace {

constexpr wchar_t kSharedHistoryKey[] =
    L"CLSID\\{4B7D2C95-A1E3-46F8-93C0-5D8E1F7A6B24}\\Implemented Categories\\"
    L"{7E91B3F2-0C5D-4A86-B1E7-3F2A9D6C8E05}";

// Deletes the key in the given WOW64 view. The result is ignored, since the key is often absent.
void DeleteKeyInView(HKEY root, const std::wstring& path, REGSAM view) {
    ::RegDeleteKeyExW(root, path.c_str(), view, 0);
}

// Creates the uninstall key in the given view and writes the path as UninstallString with the
// given string type. The size counts the terminating zero, as registry string values expect.
void WriteUninstallString(REGSAM view, DWORD type, const std::wstring& value) {
    HKEY key = nullptr;
    ASSERT_EQ(
        ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, deploy::GetText(deploy::Text::UninstallKey).c_str(),
                          0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    // Closes the key when the function returns, including after a failed assertion.
    torva::unique_hkey owner(key);
    ASSERT_EQ(::RegSetValueExW(key, L"UninstallString", 0, type,
                               reinterpret_cast<const BYTE*>(value.c_str()),
                               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

class InstalledProductTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleans first so that keys left by an earlier run cannot make a test pass.
        Clean();
        m_dir = testenv::MakeScratchDir(L"product");
        m_uninstaller = m_dir + L"\\uninst.exe";
        // Only the file's existence is checked, so two bytes are enough.
        ASSERT_TRUE(testenv::WriteFileBytes(m_uninstaller, "MZ"));
    }
    void TearDown() override {
        Clean();
        testenv::RemoveTree(m_dir);
    }
    static void Clean() {
        const std::wstring key = deploy::GetText(deploy::Text::UninstallKey);
        DeleteKeyInView(HKEY_LOCAL_MACHINE, key, KEY_WOW64_64KEY);
        DeleteKeyInView(HKEY_LOCAL_MACHINE, key, KEY_WOW64_32KEY);
        ::RegDeleteKeyW(HKEY_CURRENT_USER,
                        deploy::GetText(deploy::Text::UninstallHistoryKey).c_str());
        ::RegDeleteKeyW(HKEY_CLASSES_ROOT, kSharedHistoryKey);
    }
    std::wstring m_dir;
    std::wstring m_uninstaller;
};

TEST_F(InstalledProductTest, NotInstalledWithoutEntry) {
    EXPECT_FALSE(IsProductInstalled());
    EXPECT_EQ(GetProductFolder(), L"");
}

TEST_F(InstalledProductTest, FoundInTheSixtyFourBitView) {
    WriteUninstallString(KEY_WOW64_64KEY, REG_SZ, m_uninstaller);
    EXPECT_TRUE(IsProductInstalled());
    EXPECT_EQ(GetProductFolder(), m_dir + L"\\");
}

TEST_F(InstalledProductTest, FoundWhenRegisteredOnlyInTheThirtyTwoBitView) {
    WriteUninstallString(KEY_WOW64_32KEY, REG_EXPAND_SZ, m_uninstaller);
    EXPECT_TRUE(IsProductInstalled());
    EXPECT_EQ(GetProductFolder(), m_dir + L"\\");
}

TEST_F(InstalledProductTest, QuotedOrMissingUninstallerIsNotInstalled) {
    WriteUninstallString(KEY_WOW64_64KEY, REG_SZ, L"\"" + m_uninstaller + L"\"");
    EXPECT_FALSE(IsProductInstalled());
    WriteUninstallString(KEY_WOW64_64KEY, REG_SZ, m_dir + L"\\gone.exe");
    EXPECT_FALSE(IsProductInstalled());
    WriteUninstallString(KEY_WOW64_64KEY, REG_SZ, m_dir);  // a folder is no uninstaller
    EXPECT_FALSE(IsProductInstalled());
}

TEST_F(InstalledProductTest, FolderFromForwardSlashes) {
    WriteUninstallString(KEY_WOW64_64KEY, REG_SZ, L"C:/Torva/uninst.exe");
    // The folder keeps its forward slashes; only the file name is dropped and a backslash
    // appended.
    EXPECT_EQ(GetProductFolder(), L"C:/Torva\\");
}

TEST_F(InstalledProductTest, UninstallCountersPreferThePerUserRecord) {
    EXPECT_EQ(GetUninstallCount(), 0u);
    EXPECT_EQ(GetUninstallTime(), 0u);
    {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CLASSES_ROOT, kSharedHistoryKey, 0, nullptr, 0,
                                    KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        torva::unique_hkey shared(key);
        // Only the shared record exists here, so both counters come from it.
        torva::WriteRegDword(key, L"uninstall_count", 4);
        torva::WriteRegDword(key, L"uninstall_time", 1000);
    }
    EXPECT_EQ(GetUninstallCount(), 4u);
    EXPECT_EQ(GetUninstallTime(), 1000u);
    {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER,
                                    deploy::GetText(deploy::Text::UninstallHistoryKey).c_str(), 0,
                                    nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        torva::unique_hkey user(key);
        torva::WriteRegDword(key, L"uninstall_count", 2);
        // A value of the wrong type counts as missing.
        torva::WriteRegString(key, L"uninstall_time", L"5");
    }
    // The per-user count wins. The per-user time is a string, so the shared value of 1000 is used
    // instead.
    EXPECT_EQ(GetUninstallCount(), 2u);
    EXPECT_EQ(GetUninstallTime(), 1000u);
}

}  // namespace
