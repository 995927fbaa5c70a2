/*
 * Tests the registry cache of packet paths, keyed by three numbers, under a per-process key below
 * HKCU that SetPacketCacheKeyForTest points the cache at. SetUp deletes that key, so it exists
 * only once a test calls CreateKey, and the first test shows that WriteCachedPacketPath does not
 * create it. A scratch file holding the bytes "packet bytes" is the cached packet. IsPacketCached
 * is checked against the file name, the MD5 hex of those bytes and the file's current contents.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/TestEnv.h"
#include "install/PacketCache.h"
#include "base/UniqueAny.h"
#include "base/KMD5.h"

namespace {

// MD5 of "packet bytes".
std::string PacketMd5() {
    // Upper-case hex digest of the same text SetUp writes to m_file, so it matches the file until
    // a test rewrites it.
    return KMD5::ToUpperHex(KMD5::DigestText("packet bytes").data());
}

class PacketCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the key name keeps test processes that run at the same time from
        // sharing registry state.
        m_key = L"Software\\TorvaTest\\PacketCache-" + std::to_wstring(::GetCurrentProcessId());
        ::RegDeleteTreeW(HKEY_CURRENT_USER, m_key.c_str());
        // Must happen before any cache call in a test; TearDown resets it to an empty key.
        torva::SetPacketCacheKeyForTest(m_key);
        m_dir = testenv::MakeScratchDir(L"packetcache");
        m_file = m_dir + L"\\TVPDF_v1_1.2.3.4.exe";
        ASSERT_TRUE(testenv::WriteFileBytes(m_file, "packet bytes"));
    }
    void TearDown() override {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, m_key.c_str());
        torva::SetPacketCacheKeyForTest(L"");
        testenv::RemoveTree(m_dir);
    }
    void CreateKey() {
        torva::unique_hkey key;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, m_key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                    nullptr, key.put(), nullptr),
                  ERROR_SUCCESS);
    }
    // Writes the string with its terminating null, (size + 1) * 2 bytes, under whatever type is
    // given, so a REG_DWORD value here holds string bytes.
    void SetRaw(const wchar_t* name, DWORD type, const std::wstring& value) {
        torva::unique_hkey key;
        ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, m_key.c_str(), 0, KEY_SET_VALUE, key.put()),
                  ERROR_SUCCESS);
        ASSERT_EQ(
            ::RegSetValueExW(key.get(), name, 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
    }
    bool KeyExists() {
        torva::unique_hkey key;
        return ::RegOpenKeyExW(HKEY_CURRENT_USER, m_key.c_str(), 0, KEY_READ, key.put()) ==
               ERROR_SUCCESS;
    }

    std::wstring m_key;
    std::wstring m_dir;
    std::wstring m_file;
};

TEST_F(PacketCacheTest, MissingKeyMeansNothingCachedAndIsNeverCreated) {
    // With no key, the read finds nothing and the write leaves the registry as it was, which
    // KeyExists then confirms.
    EXPECT_FALSE(torva::ReadCachedPacketPath(240, 12, 1).has_value());
    torva::WriteCachedPacketPath(240, 12, 1, m_file);
    EXPECT_FALSE(KeyExists());
    const std::string md5 = PacketMd5();  // one string: its begin and end
    EXPECT_FALSE(torva::IsPacketCached(240, 12, 1, L"TVPDF_v1_1.2.3.4.exe",
                                       std::wstring(md5.begin(), md5.end())));
}

TEST_F(PacketCacheTest, WrittenPathIsReadBackUnderItsOwnValueName) {
    CreateKey();
    torva::WriteCachedPacketPath(240, 12, 2, m_file);
    EXPECT_EQ(torva::ReadCachedPacketPath(240, 12, 2).value_or(L"-"), m_file);
    // The value name carries all three numbers, so changing any one of them finds nothing.
    EXPECT_FALSE(torva::ReadCachedPacketPath(240, 12, 1).has_value());
    EXPECT_FALSE(torva::ReadCachedPacketPath(240, 13, 2).has_value());
    EXPECT_FALSE(torva::ReadCachedPacketPath(241, 12, 2).has_value());

    torva::unique_hkey key;
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, m_key.c_str(), 0, KEY_QUERY_VALUE, key.put()),
              ERROR_SUCCESS);
    DWORD type = 0;
    // The value is named "PacketPath_<a>_<b>_<c>", here "PacketPath_240_12_2", and is stored as
    // REG_SZ.
    EXPECT_EQ(
        ::RegQueryValueExW(key.get(), L"PacketPath_240_12_2", nullptr, &type, nullptr, nullptr),
        ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
}

TEST_F(PacketCacheTest, ExpandableValuesAreReadAsStoredAndEmptyOnesAreNothing) {
    CreateKey();
    SetRaw(L"PacketPath_7_8_1", REG_EXPAND_SZ, L"%TEMP%\\p.exe");
    SetRaw(L"PacketPath_7_8_2", REG_SZ, L"");
    SetRaw(L"PacketPath_7_8_3", REG_DWORD, L"xx");
    // A REG_EXPAND_SZ value comes back unexpanded, with "%TEMP%" left in place; an empty string
    // and a non-string type both read as absent.
    EXPECT_EQ(torva::ReadCachedPacketPath(7, 8, 1).value_or(L"-"), L"%TEMP%\\p.exe");
    EXPECT_FALSE(torva::ReadCachedPacketPath(7, 8, 2).has_value());
    EXPECT_FALSE(torva::ReadCachedPacketPath(7, 8, 3).has_value());
}

TEST_F(PacketCacheTest, CachedWhenNameMatchesIgnoringCaseAndMd5Matches) {
    CreateKey();
    torva::WriteCachedPacketPath(240, 12, 1, m_file);
    const std::string md5 = PacketMd5();
    const std::wstring upper(md5.begin(), md5.end());
    std::wstring lower = upper;
    // Lower-cases each hex digit, giving the same digest in the other case.
    for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));

    EXPECT_TRUE(torva::IsPacketCached(240, 12, 1, L"TVPDF_v1_1.2.3.4.exe", upper));
    // Both the file name and the digest are compared without regard to case.
    EXPECT_TRUE(torva::IsPacketCached(240, 12, 1, L"tvpdf_V1_1.2.3.4.EXE", lower));
    // Only the last version digit differs from the cached file's name, and the lookup already
    // fails.
    EXPECT_FALSE(torva::IsPacketCached(240, 12, 1, L"TVPDF_v1_1.2.3.5.exe", upper));
    EXPECT_FALSE(torva::IsPacketCached(240, 12, 1, L"TVPDF_v1_1.2.3.4.exe", L""));
    EXPECT_FALSE(torva::IsPacketCached(240, 12, 1, L"TVPDF_v1_1.2.3.4.exe",
                                       L"00000000000000000000000000000000"));
    // The value of index 1 is not used for index 2.
    EXPECT_FALSE(torva::IsPacketCached(240, 12, 2, L"TVPDF_v1_1.2.3.4.exe", upper));
}

TEST_F(PacketCacheTest, ValueOfIndexTwoIsNotUsedForIndexOne) {
    CreateKey();
    torva::WriteCachedPacketPath(240, 12, 2, m_file);
    const std::string md5 = PacketMd5();
    const std::wstring expected(md5.begin(), md5.end());
    EXPECT_FALSE(torva::IsPacketCached(240, 12, 1, L"TVPDF_v1_1.2.3.4.exe", expected));
    EXPECT_TRUE(torva::IsPacketCached(240, 12, 2, L"TVPDF_v1_1.2.3.4.exe", expected));
}

TEST_F(PacketCacheTest, ChangedOrMissingFileIsNotCached) {
    CreateKey();
    torva::WriteCachedPacketPath(240, 12, 1, m_file);
    const std::string md5 = PacketMd5();
    const std::wstring expected(md5.begin(), md5.end());
    // New contents give a new digest, so the entry no longer matches; once the file is deleted,
    // the lookup fails as well.
    ASSERT_TRUE(testenv::WriteFileBytes(m_file, "packet bytes, half written"));
    EXPECT_FALSE(torva::IsPacketCached(240, 12, 1, L"TVPDF_v1_1.2.3.4.exe", expected));
    ::DeleteFileW(m_file.c_str());
    EXPECT_FALSE(torva::IsPacketCached(240, 12, 1, L"TVPDF_v1_1.2.3.4.exe", expected));
}

}  // namespace
