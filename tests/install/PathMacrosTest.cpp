/*
 * Tests ExpandPathMacros and NormalisePathSeparators against the real environment and system
 * folders. Expansion replaces one macro, chosen by the order of its list, at every place it
 * appears. It fills the first run of question marks with upper-case hex digits and normalises
 * separators. It returns false when no macro is found or its value is unset or too long, and in
 * the checked cases it leaves the path as it was. Two timing tests bound each pass on
 * million-character input, and ScopedEnv confines environment changes to one test.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cwctype>
#include <string>

#include "base/ModulePath.h"
#include "install/PathMacros.h"

namespace {

std::wstring Env(const wchar_t* name) {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableW(name, buffer, MAX_PATH);
    // An unset variable gives a length of 0 and so an empty string.
    return std::wstring(buffer, length);
}

std::wstring Expanded(std::wstring path) {
    // A false return fails the test, but the path is still returned, so the caller's comparison
    // reports what it held.
    EXPECT_TRUE(ExpandPathMacros(path)) << "for a path with a macro";
    return path;
}

// Saves and restores one environment variable around a test.
class ScopedEnv {
public:
    ScopedEnv(const wchar_t* name, const wchar_t* value) : m_name(name) {
        // A zero-size query returns 0 only for an unset variable, which tells unset apart from
        // set-to-empty for the destructor.
        m_had = ::GetEnvironmentVariableW(name, nullptr, 0) != 0;
        m_old = Env(name);
        ::SetEnvironmentVariableW(name, value);
    }
    // Passing nullptr removes a variable that was unset before; m_name is kept as a pointer, so
    // the name must outlive the object.
    ~ScopedEnv() { ::SetEnvironmentVariableW(m_name, m_had ? m_old.c_str() : nullptr); }

private:
    const wchar_t* m_name;
    bool m_had = false;
    std::wstring m_old;
};

TEST(PathMacros, TempWithSixQuestionMarksGetsSixUpperHexDigits) {
    const std::wstring temp = Env(L"TEMP");
    ASSERT_FALSE(temp.empty());
    const std::wstring out = Expanded(L"%TEMP%\\??????\\file.exe");
    // TEMP, a backslash, six digits, a backslash and "file.exe" of 8 characters.
    ASSERT_EQ(out.size(), temp.size() + 1 + 6 + 1 + 8) << std::string(out.begin(), out.end());
    EXPECT_EQ(out.substr(0, temp.size()), temp);
    EXPECT_EQ(out[temp.size()], L'\\');
    for (size_t i = temp.size() + 1; i < temp.size() + 7; ++i)
        EXPECT_TRUE(std::iswdigit(out[i]) || (out[i] >= L'A' && out[i] <= L'F')) << out[i];
    EXPECT_EQ(out.substr(temp.size() + 7), L"\\file.exe");
    EXPECT_EQ(out.find(L"\\\\"), std::wstring::npos);
}

TEST(PathMacros, OnlyTheFirstRunOfQuestionMarksIsFilled) {
    const std::wstring temp = Env(L"TEMP");
    const std::wstring out = Expanded(L"%TEMP%\\??x??\\a.exe");
    // Only the two question marks before "x" are filled, at TEMP's length plus 1 and plus 2; the
    // second run stays as written.
    EXPECT_EQ(out.substr(temp.size() + 3), L"x??\\a.exe");
    EXPECT_NE(out[temp.size() + 1], L'?');
    EXPECT_NE(out[temp.size() + 2], L'?');
}

TEST(PathMacros, AppDataWithForwardAndDoubleSlashes) {
    const std::wstring appData = Env(L"APPDATA");
    ASSERT_FALSE(appData.empty());
    // Forward slashes become backslashes and the doubled one collapses to one.
    EXPECT_EQ(Expanded(L"%APPDATA%/x//y.exe"), appData + L"\\x\\y.exe");
}

TEST(PathMacros, PathWithoutMacroFailsAndStaysUnchanged) {
    std::wstring path = L"C:\\packets\\setup.exe";
    EXPECT_FALSE(ExpandPathMacros(path));
    EXPECT_EQ(path, L"C:\\packets\\setup.exe");
    std::wstring empty;
    EXPECT_FALSE(ExpandPathMacros(empty));
    std::wstring unknown = L"%PROGRAMFILES%\\x.exe";
    EXPECT_FALSE(ExpandPathMacros(unknown));
}

TEST(PathMacros, OnlyTheFirstMacroOfTheListIsReplaced) {
    const std::wstring temp = Env(L"TEMP");
    EXPECT_EQ(Expanded(L"%TEMP%\\a\\%SYSTEM%\\b.exe"), temp + L"\\a\\%SYSTEM%\\b.exe");
    // List order decides, not the position in the text.
    const std::wstring all = Env(L"ALLUSERSPROFILE");
    ASSERT_FALSE(all.empty());
    // ALLUSERSPROFILE is replaced even though it comes later in the text, while the earlier
    // %APPDATA% stays literal.
    EXPECT_EQ(Expanded(L"%APPDATA%\\%ALLUSERSPROFILE%\\c.exe"), L"%APPDATA%\\" + all + L"\\c.exe");
}

TEST(PathMacros, EveryOccurrenceOfTheChosenMacroIsReplaced) {
    const std::wstring temp = Env(L"TEMP");
    EXPECT_EQ(Expanded(L"%TEMP%\\a\\%TEMP%.exe"), temp + L"\\a\\" + temp + L".exe");
}

TEST(PathMacros, DirectoryMacros) {
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    wchar_t windows[MAX_PATH] = {};
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    EXPECT_EQ(Expanded(L"%SYSTEM%\\x.dll"), std::wstring(system) + L"\\x.dll");
    EXPECT_EQ(Expanded(L"%WINDOWS%\\x.dll"), std::wstring(windows) + L"\\x.dll");

    wchar_t own[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring ownDir = own;
    // Erasing from the last backslash drops the file name together with its separator.
    ownDir.erase(ownDir.find_last_of(L'\\'));
    EXPECT_EQ(Expanded(L"%CUR_MODULE%\\m.exe"), ownDir + L"\\m.exe");

    // Set before the two macros that follow the own executable's folder and reset afterwards, so
    // later tests see the real path again.
    torva::SetOwnExePathForTest(L"C:\\Posed\\Folder\\setup.exe");
    EXPECT_EQ(Expanded(L"%CUR_EXE_MODULE%\\e.exe"), L"C:\\Posed\\Folder\\e.exe");
    EXPECT_EQ(Expanded(L"%CUR_DIR%/d.exe"), L"C:\\Posed\\Folder\\d.exe");
    torva::SetOwnExePathForTest(L"");
}

TEST(PathMacros, UndefinedVariableFailsRatherThanLeavingARelativePath) {
    ScopedEnv unset(L"APPDATA", nullptr);
    std::wstring path = L"%APPDATA%\\x.exe";
    EXPECT_FALSE(ExpandPathMacros(path));
    // Failing here avoids turning the path into a relative "\x.exe".
    EXPECT_EQ(path, L"%APPDATA%\\x.exe");
}

TEST(PathMacros, OverlongVariableFails) {
    // 303 characters, longer than MAX_PATH of 260.
    const std::wstring longValue = L"C:\\" + std::wstring(300, L'a');
    ScopedEnv set(L"TEMP", longValue.c_str());
    std::wstring path = L"%TEMP%\\x.exe";
    EXPECT_FALSE(ExpandPathMacros(path));
}

TEST(PathMacros, NormaliseCollapsesRunsOfSeparators) {
    std::wstring path = L"C:/a///b\\\\\\c/";
    NormalisePathSeparators(path);
    // Mixed runs become one backslash each, and the trailing separator is kept as one.
    EXPECT_EQ(path, L"C:\\a\\b\\c\\");
}

// Both passes are linear: a path of a million characters, full of separators to
// collapse and of macros to replace, takes milliseconds. The bound is generous;
// it tells a linear pass from a quadratic one, which takes many minutes here.
constexpr size_t kHugePath = 1000000;
constexpr auto kHugePathBound = std::chrono::milliseconds(1000);

template <typename F>
std::chrono::milliseconds TimeOf(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

std::wstring Repeated(const std::wstring& piece, size_t length) {
    std::wstring text;
    // Reserving a piece beyond the length covers the last append, which can overshoot by less than
    // one piece; resize then trims to the exact length.
    text.reserve(length + piece.size());
    while (text.size() < length) text += piece;
    text.resize(length);
    return text;
}

TEST(PathMacros, MillionCharacterPathsNormaliseInLinearTime) {
    // Expected sizes: "a\\/" has 4 characters and keeps "a\", so 1,000,000 / 4 * 2 = 500,000;
    // "ab//\" has 5 and keeps "ab\", so 600,000; a run of only separators ends as one.
    const struct {
        const char* name;
        std::wstring path;
        size_t expectedSize;
    } cases[] = {
        {"only backslashes", std::wstring(kHugePath, L'\\'), 1},
        {"only forward slashes", std::wstring(kHugePath, L'/'), 1},
        {"doubled separators", Repeated(L"a\\\\/", kHugePath), kHugePath / 4 * 2},
        {"mixed runs", Repeated(L"ab//\\", kHugePath), kHugePath / 5 * 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring path = c.path;
        EXPECT_LT(TimeOf([&] { NormalisePathSeparators(path); }), kHugePathBound);
        EXPECT_EQ(path.size(), c.expectedSize);
        EXPECT_EQ(path.find(L"\\\\"), std::wstring::npos);
        EXPECT_EQ(path.find(L'/'), std::wstring::npos);
    }
}

TEST(PathMacros, MillionCharacterPathExpandsInLinearTime) {
    const std::wstring temp = Env(L"TEMP");
    ASSERT_FALSE(temp.empty());
    const std::wstring piece = L"%TEMP%//x\\\\";
    // The piece has 11 characters, so the length is rounded down to 999,999, which is 90,909 whole
    // pieces, each with one macro.
    std::wstring path = Repeated(piece, kHugePath - kHugePath % piece.size());
    const size_t macros = path.size() / piece.size();
    bool expanded = false;
    EXPECT_LT(TimeOf([&] { expanded = ExpandPathMacros(path); }), kHugePathBound);
    ASSERT_TRUE(expanded);
    // Each piece expands to TEMP followed by "\x\", normalised like the whole path, which also
    // covers a TEMP value ending in a separator.
    std::wstring onePiece = temp + L"\\x\\";
    NormalisePathSeparators(onePiece);
    // The whole result is the macro count times one expanded piece, so no boundary between pieces
    // merged or lost characters.
    EXPECT_EQ(path.size(), macros * onePiece.size());
    EXPECT_EQ(path.substr(0, onePiece.size()), onePiece);
    EXPECT_EQ(path.find(L"%TEMP%"), std::wstring::npos);
    EXPECT_EQ(path.find(L"\\\\"), std::wstring::npos);
}

}  // namespace
