/*
 * Tests how the uuid, did and idex identity texts are read, created and kept in fixed registry
 * keys under class registrations. The fixture deletes those keys in the default, 32-bit and 64-bit
 * views before and after each fixture test, so every such test starts with nothing stored. The
 * helpers write a value of a chosen type and view, or read text back with "<missing>" for an
 * absent or non-text value. Together the cases pin which root wins for the uuid, the case it is
 * stored and returned in, did being computed once, idex being read only from the 32-bit view, and
 * ParseRegistryPath's root table.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "base/StringConv.h"
#include "base/UniqueAny.h"
#include "report/MachineIdentity.h"

namespace {

// The identity keys of this machine; the tests run in their own prefix, so the
// keys are removed before and after every test.
const wchar_t kUuidClsid[] = L"CLSID\\{4B7D2C95-A1E3-46F8-93C0-5D8E1F7A6B24}";
const wchar_t kDidClsid[] = L"CLSID\\{5A1C3E77-9B2D-4e61-8F04-2C6B9D1E7A35}";
const wchar_t kIdexClsid[] = L"CLSID\\{1F4E6B28-D093-4a7c-85B2-E6A9C3174F50}";
const std::wstring kUuidKey =
    std::wstring(kUuidClsid) + L"\\Implemented Categories\\{7E91B3F2-0C5D-4A86-B1E7-3F2A9D6C8E05}";
const std::wstring kDidKey =
    std::wstring(kDidClsid) + L"\\Implemented Categories\\{6D2F8A10-3C4B-47d9-9E15-A7B3C0F42D68}";
const std::wstring kIdexKey =
    std::wstring(kIdexClsid) + L"\\Implemented Categories\\{9C3A5D71-2E86-4f1b-A4D7-08B5E2C96F13}";

// The key is opened as CLSID and path + 6 skips the six characters "CLSID\". Every path passed in
// must start with that prefix. Deleting the whole class entry also removes the Implemented
// Categories key below it. If CLSID cannot be opened, nothing happens.
void DeleteKey(HKEY root, const wchar_t* path, REGSAM view = 0) {
    torva::unique_hkey parent;
    if (::RegOpenKeyExW(root, L"CLSID", 0, KEY_ALL_ACCESS | view, parent.put()) != ERROR_SUCCESS) {
        return;
    }
    ::RegDeleteTreeW(parent.get(), path + 6);  // after "CLSID\"
}

// RegCreateKeyExW creates any missing keys on the path. view picks the 32- or 64-bit registry.
// Either failure returns false, so an ASSERT on setup stops the test.
bool WriteValue(HKEY root, const std::wstring& path, const wchar_t* name, DWORD type,
                const void* data, DWORD size, REGSAM view = 0) {
    torva::unique_hkey key;
    if (::RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr,
                          key.put(), nullptr) != ERROR_SUCCESS) {
        return false;
    }
    return ::RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), size) ==
           ERROR_SUCCESS;
}

bool WriteText(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& text,
               REGSAM view = 0) {
    // The size counts the terminating zero, so a text of 2047 characters is written as 4096 bytes.
    return WriteValue(root, path, name, REG_SZ, text.c_str(),
                      static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)), view);
}

// The stored text, or "<missing>" when there is none.
std::wstring ReadText(HKEY root, const std::wstring& path, const wchar_t* name) {
    wchar_t data[512] = {};
    // One character is kept back from the size, so the zeroed buffer still ends in a zero even
    // when the value fills the rest.
    DWORD size = sizeof(data) - sizeof(wchar_t);
    DWORD type = 0;
    // RRF_RT_ANY accepts every value type, so the REG_SZ check is what turns numbers and
    // expandable strings into "<missing>". A value too large for the buffer fails the call and
    // also reads as "<missing>".
    if (::RegGetValueW(root, path.c_str(), name, RRF_RT_ANY, &type, data, &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
        return L"<missing>";
    }
    return data;
}

// Exactly 32 characters are required, and the letters must all be in the case chosen by upper.
// This lets the tests check the stored and returned case, not just the digits.
bool IsHex32(const std::wstring& text, bool upper) {
    if (text.size() != 32)
        return false;
    for (wchar_t c : text) {
        const bool digit = c >= L'0' && c <= L'9';
        const bool letter = upper ? (c >= L'A' && c <= L'F') : (c >= L'a' && c <= L'f');
        if (!digit && !letter)
            return false;
    }
    return true;
}

class MachineIdentity : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() {
        // The classes-root keys are cleaned in all three views because the idex tests write to the
        // 32-bit and 64-bit views separately. The current-user keys are cleaned only in the
        // default view.
        for (REGSAM view : {REGSAM(0), REGSAM(KEY_WOW64_32KEY), REGSAM(KEY_WOW64_64KEY)}) {
            DeleteKey(HKEY_CLASSES_ROOT, kUuidClsid, view);
            DeleteKey(HKEY_CLASSES_ROOT, kIdexClsid, view);
        }
        DeleteKey(HKEY_CURRENT_USER, kUuidClsid);
        DeleteKey(HKEY_CURRENT_USER, kDidClsid);
    }
};

// The first call generates a value and stores it in lower case in both roots. Later calls return
// the same value in upper case. The "idno" marker is written only under the classes root.
TEST_F(MachineIdentity, NewUuidPersistsAndIsStoredInBothRoots) {
    const std::wstring first = GetUuid();
    EXPECT_TRUE(IsHex32(first, true)) << first;
    EXPECT_EQ(first, GetUuid());

    // Stored as generated (lower case), handed out in upper case.
    const std::wstring stored = ReadText(HKEY_CLASSES_ROOT, kUuidKey, L"uuid");
    EXPECT_TRUE(IsHex32(stored, false)) << stored;
    EXPECT_EQ(stored, ReadText(HKEY_CURRENT_USER, kUuidKey, L"uuid"));
    EXPECT_EQ(L"1", ReadText(HKEY_CLASSES_ROOT, kUuidKey, L"idno"));
    EXPECT_EQ(L"<missing>", ReadText(HKEY_CURRENT_USER, kUuidKey, L"idno"));
}

// When only the current user holds a uuid, it is copied unchanged to the classes root together
// with "idno".
TEST_F(MachineIdentity, LowerCaseUuidOfCurrentUserIsCopiedToClassesRoot) {
    const std::wstring lower = L"0123456789abcdef0123456789abcdef";
    ASSERT_TRUE(WriteText(HKEY_CURRENT_USER, kUuidKey, L"uuid", lower));
    ASSERT_EQ(L"<missing>", ReadText(HKEY_CLASSES_ROOT, kUuidKey, L"uuid"));

    EXPECT_EQ(L"0123456789ABCDEF0123456789ABCDEF", GetUuid());
    EXPECT_EQ(lower, ReadText(HKEY_CLASSES_ROOT, kUuidKey, L"uuid"));
    EXPECT_EQ(L"1", ReadText(HKEY_CLASSES_ROOT, kUuidKey, L"idno"));
    EXPECT_EQ(lower, ReadText(HKEY_CURRENT_USER, kUuidKey, L"uuid"));
}

// When both roots hold a uuid, the classes-root value is returned and overwrites the current-user
// one.
TEST_F(MachineIdentity, ClassesRootUuidWinsAndIsWrittenBackToCurrentUser) {
    ASSERT_TRUE(
        WriteText(HKEY_CLASSES_ROOT, kUuidKey, L"uuid", L"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"));
    ASSERT_TRUE(
        WriteText(HKEY_CURRENT_USER, kUuidKey, L"uuid", L"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"));
    EXPECT_EQ(L"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", GetUuid());
    EXPECT_EQ(L"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", ReadText(HKEY_CURRENT_USER, kUuidKey, L"uuid"));
}

TEST_F(MachineIdentity, UuidTextIsCutAtItsFirstZero) {
    const wchar_t data[] = L"abc\0def";
    // sizeof includes the text after the embedded zero, yet only "abc" is used. A three-character
    // uuid is still accepted, because no length check applies.
    ASSERT_TRUE(WriteValue(HKEY_CLASSES_ROOT, kUuidKey, L"uuid", REG_SZ, data, sizeof(data)));
    EXPECT_EQ(L"ABC", GetUuid());
}

TEST_F(MachineIdentity, ExpandStringUuidIsTakenButNumberIsNot) {
    const wchar_t expand[] = L"cccccccccccccccccccccccccccccccc";
    ASSERT_TRUE(
        WriteValue(HKEY_CURRENT_USER, kUuidKey, L"uuid", REG_EXPAND_SZ, expand, sizeof(expand)));
    EXPECT_EQ(L"CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC", GetUuid());

    // The REG_DWORD part below needs a clean start, so the expandable value written above is
    // removed first.
    Clean();
    const DWORD number = 7;
    ASSERT_TRUE(
        WriteValue(HKEY_CLASSES_ROOT, kUuidKey, L"uuid", REG_DWORD, &number, sizeof(number)));
    // A number counts as no uuid, so a fresh one is made and replaces the number, stored in lower
    // case.
    const std::wstring fresh = GetUuid();
    EXPECT_TRUE(IsHex32(fresh, true)) << fresh;
    // The number was replaced by the new text.
    EXPECT_EQ(torva::ToLowerAscii(fresh), ReadText(HKEY_CLASSES_ROOT, kUuidKey, L"uuid"));
}

// MakeUuid returns lower case and differs between two calls. MakeDid, below, returns upper case
// and stays the same between calls.
TEST(MakeUuid, ThirtyTwoLowerCaseDigitsAndNewEachTime) {
    const std::wstring a = MakeUuid();
    const std::wstring b = MakeUuid();
    EXPECT_TRUE(IsHex32(a, false)) << a;
    EXPECT_TRUE(IsHex32(b, false)) << b;
    EXPECT_NE(a, b);
}

TEST(MakeDid, SameOnEveryCall) {
    const std::wstring a = MakeDid();
    EXPECT_TRUE(IsHex32(a, true)) << a;
    EXPECT_EQ(a, MakeDid());
}

// GetDid stores the computed value under the current user. After that, whatever is stored is
// returned without a check, even text that MakeDid could not produce.
TEST_F(MachineIdentity, DidIsComputedOnceAndThenRead) {
    const std::wstring made = GetDid();
    EXPECT_EQ(MakeDid(), made);
    EXPECT_EQ(made, ReadText(HKEY_CURRENT_USER, kDidKey, L"did"));

    // A stored value is returned as it is, without recomputing.
    ASSERT_TRUE(WriteText(HKEY_CURRENT_USER, kDidKey, L"did", L"00000000000000000000000000000001"));
    EXPECT_EQ(L"00000000000000000000000000000001", GetDid());
}

// The key is opened in the 32-bit view, the one GetIdex reads, to show that reading a missing idex
// does not create it.
TEST_F(MachineIdentity, IdexAbsentIsEmptyAndNeverCreated) {
    EXPECT_EQ(L"", GetIdex());
    torva::unique_hkey key;
    EXPECT_NE(ERROR_SUCCESS, ::RegOpenKeyExW(HKEY_CLASSES_ROOT, kIdexKey.c_str(), 0,
                                             KEY_READ | KEY_WOW64_32KEY, key.put()));
}

TEST_F(MachineIdentity, IdexIsReadFromTheThirtyTwoBitView) {
    ASSERT_TRUE(WriteText(HKEY_CLASSES_ROOT, kIdexKey, L"idex", L"fedcba9876543210fedcba9876543210",
                          KEY_WOW64_32KEY));
    EXPECT_EQ(L"fedcba9876543210fedcba9876543210", GetIdex());
}

TEST_F(MachineIdentity, IdexOfTheSixtyFourBitViewIsNotRead) {
#if !defined(_WIN64)
    // In a 32-bit build, the two views differ only when it runs under WOW64 on a 64-bit system. A
    // 64-bit build always has both views.
    BOOL wow = FALSE;
    if (!::IsWow64Process(::GetCurrentProcess(), &wow) || !wow)
        GTEST_SKIP() << "a 32-bit system has one registry view";
#endif
    // Class registrations are kept apart per view, so this value is invisible to the token.
    ASSERT_TRUE(WriteText(HKEY_CLASSES_ROOT, kIdexKey, L"idex", L"64", KEY_WOW64_64KEY));
    EXPECT_EQ(L"", GetIdex());
}

TEST_F(MachineIdentity, IdexLargerThanItsLimitOrNotTextIsEmpty) {
    // 3000 characters plus the terminating zero make 6002 bytes, which is read as empty. 2047
    // characters make 4096 bytes, which is read in full. So 4096 bytes is within the limit and
    // 6002 is not.
    const std::wstring big(3000, L'a');  // 6002 bytes of data
    ASSERT_TRUE(WriteText(HKEY_CLASSES_ROOT, kIdexKey, L"idex", big, KEY_WOW64_32KEY));
    EXPECT_EQ(L"", GetIdex());

    const std::wstring fits(2047, L'b');  // 4096 bytes with the terminating zero
    ASSERT_TRUE(WriteText(HKEY_CLASSES_ROOT, kIdexKey, L"idex", fits, KEY_WOW64_32KEY));
    EXPECT_EQ(fits, GetIdex());

    // A number is not text, so idex reads as empty.
    const DWORD number = 5;
    ASSERT_TRUE(WriteValue(HKEY_CLASSES_ROOT, kIdexKey, L"idex", REG_DWORD, &number, sizeof(number),
                           KEY_WOW64_32KEY));
    EXPECT_EQ(L"", GetIdex());
}

TEST(ParseRegistryPath, RootsAndSubKeys) {
    struct Case {
        const wchar_t* path;
        bool known;
        HKEY root;
        const wchar_t* subKey;
    };
    // Root names match without regard to case and must equal the whole text before the first
    // backslash. Only that first backslash is consumed, so a trailing one stays in the sub key, as
    // "a\\" shows. An unknown root still sets the sub key but returns false and a null root.
    const Case cases[] = {
        {L"HKEY_CLASSES_ROOT\\CLSID\\{X}", true, HKEY_CLASSES_ROOT, L"CLSID\\{X}"},
        {L"HKEY_CURRENT_USER\\Software\\A", true, HKEY_CURRENT_USER, L"Software\\A"},
        {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft", true, HKEY_LOCAL_MACHINE,
         L"SOFTWARE\\Microsoft"},
        {L"HKEY_USERS\\.DEFAULT", true, HKEY_USERS, L".DEFAULT"},
        {L"HKEY_PERFORMANCE_DATA\\x", true, HKEY_PERFORMANCE_DATA, L"x"},
        {L"HKEY_PERFORMANCE_TEXT\\x", true, HKEY_PERFORMANCE_TEXT, L"x"},
        {L"HKEY_PERFORMANCE_NLSTEXT\\x", true, HKEY_PERFORMANCE_NLSTEXT, L"x"},
        {L"HKEY_CURRENT_CONFIG\\System", true, HKEY_CURRENT_CONFIG, L"System"},
        {L"HKEY_DYN_DATA\\Config Manager", true, HKEY_DYN_DATA, L"Config Manager"},
        {L"hkey_local_machine\\Software", true, HKEY_LOCAL_MACHINE, L"Software"},
        {L"hKeY_cUrReNt_UsEr\\Software", true, HKEY_CURRENT_USER, L"Software"},
        {L"HKEY_LOCAL_MACHINE", true, HKEY_LOCAL_MACHINE, L""},
        {L"HKEY_LOCAL_MACHINE\\", true, HKEY_LOCAL_MACHINE, L""},
        {L"HKEY_LOCAL_MACHINE\\a\\", true, HKEY_LOCAL_MACHINE, L"a\\"},
        {L"HKLM\\Software", false, nullptr, L"Software"},
        {L"HKEY_LOCAL_MACHINEX\\Software", false, nullptr, L"Software"},
        {L"HKEY_LOCAL\\Software", false, nullptr, L"Software"},
        {L"", false, nullptr, L""},
        {L"\\Software", false, nullptr, L"Software"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Both outputs are preset to non-empty values, so each case shows that root and subKey are
        // overwritten even when parsing fails.
        HKEY root = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(1));
        std::wstring subKey = L"stale";
        EXPECT_EQ(c.known, ParseRegistryPath(c.path, root, subKey));
        EXPECT_EQ(c.root, root);
        EXPECT_EQ(c.subKey, subKey);
    }
}

}  // namespace
