// DPI settings: the settings file, when scaling is on, the scale chosen from
// the supported rates, scaling arithmetic and the DPI-specific image files.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <climits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SkinTestSupport.h"
#include "common/TestEnv.h"
#include "skin/resources/VxDpiSettings.h"
#include "skin/resources/VxScaleMath.h"

using skintest::DebugDpiConfig;
using skintest::FakeDpiSystem;
using skintest::ScopedOwnExe;

namespace {

// The eight bytes every PNG file starts with.
const std::string kPng("\x89PNG\r\n\x1A\n", 8);

// A '|'-separated rate list, a screen DPI, and the scale expected to be chosen.
struct ScaleCase {
    const wchar_t* rates;
    int dpi;
    float scale;
};

class ScaleChoice : public ::testing::TestWithParam<ScaleCase> {};

// The ratio is dpi / 96, and no rate is chosen below 1.0. At 192 DPI, 0.5|0.8 gives 1.0, an empty
// list gives 1.0, and 1.2|1.5 at 96 gives 1.0. For |1.0||2.0| at 200 DPI the ratio is about 2.08,
// so 2.0 wins.
TEST_P(ScaleChoice, LastRateNotAboveTheRatioWins) {
    const ScaleCase& c = GetParam();
    EXPECT_FLOAT_EQ(c.scale, VxDpiSettings::ChooseScale(VxDpiSettings::ParseRates(c.rates), c.dpi))
        << "rates " << testing::PrintToString(std::wstring(c.rates)) << " at " << c.dpi << " DPI";
}

// 96 x 1.2 = 115.2: from 116 DPI on, 1.2 fits.
INSTANTIATE_TEST_SUITE_P(
    Rates, ScaleChoice,
    ::testing::Values(ScaleCase{L"1.0|1.2|1.5", 96, 1.0f}, ScaleCase{L"1.0|1.2|1.5", 110, 1.0f},
                      ScaleCase{L"1.0|1.2|1.5", 115, 1.0f}, ScaleCase{L"1.0|1.2|1.5", 116, 1.2f},
                      ScaleCase{L"1.0|1.2|1.5", 120, 1.2f}, ScaleCase{L"1.0|1.2|1.5", 143, 1.2f},
                      ScaleCase{L"1.0|1.2|1.5", 144, 1.5f}, ScaleCase{L"1.0|1.2|1.5", 168, 1.5f},
                      ScaleCase{L"1.0|1.2|1.5", 192, 1.5f}, ScaleCase{L"0.5|0.8", 192, 1.0f},
                      ScaleCase{L"", 192, 1.0f}, ScaleCase{L"1.2|1.5", 96, 1.0f},
                      // Walked from the last entry: an unsorted list stops at 1.2.
                      ScaleCase{L"1.5|1.2", 150, 1.2f}, ScaleCase{L"|1.0||2.0|", 200, 2.0f}));

// Empty pieces, including a trailing one, are dropped. "abc" becomes 0.0, so "1.5|abc||1.2|"
// parses to 1.5, 0.0, 1.2, and "||" parses to nothing.
TEST(DpiRates, PiecesSplitOnBarsEmptySkippedNonNumbersZero) {
    EXPECT_EQ((std::vector<double>{1.5, 0.0, 1.2}), VxDpiSettings::ParseRates(L"1.5|abc||1.2|"));
    EXPECT_TRUE(VxDpiSettings::ParseRates(L"||").empty());
}

// The config's switch, mode and debug values, the export names the fake system offers, and whether
// scaling should come out enabled.
struct EnabledCase {
    int nSwitch;
    int nMode;
    std::set<std::string> exports;
    int nDebug;
    bool enabled;
};

class ScalingEnabled : public ::testing::TestWithParam<EnabledCase> {};

// Only the config and the fake system's exports decide the result. No settings file or real screen
// is involved.
TEST_P(ScalingEnabled, FromSwitchModeExportsAndDebug) {
    const EnabledCase& c = GetParam();
    FakeDpiSystem fake;
    fake.exports = c.exports;
    VxDpiConfig config;
    config.nSwitch = c.nSwitch;
    config.nMode = c.nMode;
    config.nDebug = c.nDebug;
    VxDpiSettings settings(config, fake.Make());
    EXPECT_EQ(c.enabled, settings.IsScalingEnabled());
}

const std::set<std::string> kAll = {"SetProcessDpiAwarenessContext", "SetProcessDPIAware",
                                    "SetThreadDpiAwarenessContext"};
// Switch 0 turns scaling off unless debug is 1. Mode 1 needs SetProcessDPIAware or
// SetProcessDpiAwarenessContext. Mode 2 needs SetThreadDpiAwarenessContext. Mode 3 is off even
// with every export, unless debug is 1.
INSTANTIATE_TEST_SUITE_P(
    Settings, ScalingEnabled,
    ::testing::Values(EnabledCase{0, 2, kAll, 0, false}, EnabledCase{0, 2, {}, 1, true},
                      EnabledCase{1, 1, {"SetProcessDPIAware"}, 0, true},
                      EnabledCase{1, 1, {"SetProcessDpiAwarenessContext"}, 0, true},
                      EnabledCase{1, 1, {"SetThreadDpiAwarenessContext"}, 0, false},
                      EnabledCase{1, 2, {"SetThreadDpiAwarenessContext"}, 0, true},
                      EnabledCase{1, 2, {"SetProcessDpiAwarenessContext"}, 0, false},
                      EnabledCase{1, 3, kAll, 0, false}, EnabledCase{1, 3, kAll, 1, true}));

// Each test gets its own executable identity named dpitest, which sets the settings path and the
// process name matched against the support list. Each test also gets a fresh fake system.
class DpiSettingsTest : public ::testing::Test {
protected:
    ScopedOwnExe m_exe{L"dpitest"};
    FakeDpiSystem m_fake;
};

TEST_F(DpiSettingsTest, NoSettingsFileMeansNoScalingAndNoHiddenWindow) {
    // A new executable directory has no settings file, so every field keeps its default.
    const VxDpiConfig config = VxDpiSettings::ReadConfig(VxDpiSettings::SettingsFilePath());
    EXPECT_EQ(0, config.nDebug);
    EXPECT_EQ(96, config.nDebugDpi);
    EXPECT_EQ(2, config.nMode);
    EXPECT_EQ(0, config.nSwitch);
    EXPECT_EQ(L"", config.strSupportProcess);
    EXPECT_EQ(L"1.0|1.2|1.5", config.strSupportRate);

    m_fake.dpi = 144;  // even a high-DPI screen changes nothing while scaling is off
    VxDpiSettings settings(config, m_fake.Make());
    settings.Initialise();
    // With scaling off, Initialise makes no hidden window.
    EXPECT_TRUE(m_fake.created.empty());
    EXPECT_FALSE(settings.IsScalingEnabled());
    // While scaling is off, scaling up, scaling down and scaling font heights all return their
    // input.
    EXPECT_EQ(680, settings.ScaleIfEnabled(680));
    EXPECT_EQ(680, settings.ScaleDown(680));
    EXPECT_EQ(-12, settings.ScaleFontHeight(-12, false));
}

TEST_F(DpiSettingsTest, SettingsFileBesideTheExecutableIsRead) {
    // The settings file is ressrc\chs\dpisetting.ini under the executable's directory.
    EXPECT_EQ(m_exe.Dir() + L"\\ressrc\\chs\\dpisetting.ini", VxDpiSettings::SettingsFilePath());
    // CreateDirectoryW makes only the last part of a path, so the two levels are created one at a
    // time.
    ASSERT_TRUE(::CreateDirectoryW((m_exe.Dir() + L"\\ressrc").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((m_exe.Dir() + L"\\ressrc\\chs").c_str(), nullptr));
    ASSERT_TRUE(testenv::WriteFileBytes(VxDpiSettings::SettingsFilePath(),
                                        "[basesetting]\r\ndebug=1\r\ndebugdpi=120\r\nmode=1\r\n"
                                        "supportprocess=setup.exe|dpitest.exe\r\n"
                                        "supportrate=1.0|1.25|2.0\r\n"));
    // The default constructor finds and reads the settings file itself.
    VxDpiSettings settings;
    EXPECT_EQ(1, settings.GetConfig().nMode);
    // A key the file leaves out keeps the build's default.
    EXPECT_EQ(VxDpiSettings::DeployedDefaults().nSwitch, settings.GetConfig().nSwitch);
    EXPECT_EQ(L"1.0|1.25|2.0", settings.GetConfig().strSupportRate);
    // dpitest.exe appears in supportprocess, so this process counts as supported, and debug=1
    // turns scaling on.
    EXPECT_TRUE(settings.IsSupportedProcess());
    EXPECT_TRUE(settings.IsScalingEnabled());
    // The debug DPI of 120 is used. 120 / 96 = 1.25 is a listed rate, and 680 x 1.25 = 850.
    EXPECT_EQ(120, settings.GetDpi());
    EXPECT_FLOAT_EQ(1.25f, settings.GetScale());
    EXPECT_EQ(850, settings.ScaleIfEnabled(680));
}

TEST_F(DpiSettingsTest, DebugDpiAppliesOnlyToSupportedProcesses) {
    // The process name "other" is not this executable, so the debug DPI is ignored: 96 DPI and
    // scale 1.0.
    VxDpiConfig config = DebugDpiConfig(144, L"other");
    VxDpiSettings settings(config, m_fake.Make());
    EXPECT_FALSE(settings.IsSupportedProcess());
    EXPECT_EQ(96, settings.GetDpi());
    EXPECT_FLOAT_EQ(1.0f, settings.GetScale());

    VxDpiSettings supported(DebugDpiConfig(144, L"dpitest"), m_fake.Make());
    EXPECT_EQ(144, supported.GetDpi());
    // For the supported process, 144 / 96 = 1.5.
    EXPECT_FLOAT_EQ(1.5f, supported.GetScale());
}

TEST_F(DpiSettingsTest, MeasuredDpiWithoutDebug) {
    VxDpiConfig config;
    config.nSwitch = 1;
    m_fake.exports = {"SetThreadDpiAwarenessContext"};
    m_fake.dpi = 120;
    VxDpiSettings settings(config, m_fake.Make());
    EXPECT_TRUE(settings.IsScalingEnabled());
    // A measured 120 DPI chooses 1.2, the same as the debug path would.
    EXPECT_FLOAT_EQ(1.2f, settings.GetScale());
    // Changing the fake's DPI after construction changes nothing, because the DPI is taken once
    // and kept.
    m_fake.dpi = 192;  // measured once
    EXPECT_EQ(120, settings.GetDpi());
}

TEST_F(DpiSettingsTest, ScalingTruncatesTowardZero) {
    VxDpiSettings at12(DebugDpiConfig(120, L"dpitest"), m_fake.Make());
    // At 1.2: 680 gives 816. For fonts, -18 x 1.2 = -21.6 truncates to -21, while passing false
    // leaves -18 as it is. 11 gives 13.2, so 13, and -11 gives -13.2, so -13: both truncate
    // towards zero.
    EXPECT_EQ(816, at12.ScaleIfEnabled(680));
    EXPECT_EQ(-21, at12.ScaleFontHeight(-18, true));
    EXPECT_EQ(-18, at12.ScaleFontHeight(-18, false));
    EXPECT_EQ(13, at12.ScaleIfEnabled(11));
    EXPECT_EQ(-13, at12.ScaleIfEnabled(-11));
}

TEST_F(DpiSettingsTest, ScaleDownDividesWhenEnabled) {
    VxDpiSettings at15(DebugDpiConfig(144, L"dpitest"), m_fake.Make());
    // Dividing by 1.5: 45 gives 30, 46 gives 30.67, so 30, and -46 gives -30.67, so -30.
    EXPECT_EQ(30, at15.ScaleDown(45));
    EXPECT_EQ(30, at15.ScaleDown(46));
    EXPECT_EQ(-30, at15.ScaleDown(-46));
}

TEST_F(DpiSettingsTest, InitialisationRunsOnceForSupportedProcesses) {
    VxDpiConfig config = DebugDpiConfig(144, L"dpitest");
    config.nMode = 1;
    // Mode 1 makes the process DPI-aware once and creates one window, named after the executable
    // plus _hiddenDpiAwarenessWindow, with the second field false. A second Initialise repeats
    // neither.
    VxDpiSettings modeOne(config, m_fake.Make());
    modeOne.Initialise();
    modeOne.Initialise();
    EXPECT_EQ(1, m_fake.makeAwareCalls);
    ASSERT_EQ(1u, m_fake.created.size());
    EXPECT_EQ(L"dpitest_hiddenDpiAwarenessWindow", m_fake.created[0].first);
    EXPECT_FALSE(m_fake.created[0].second);

    FakeDpiSystem modeTwoFake;
    // In this configuration Initialise makes no make-aware call, and its window is created with
    // the second field true.
    VxDpiSettings modeTwo(DebugDpiConfig(144, L"dpitest"), modeTwoFake.Make());
    modeTwo.Initialise();
    EXPECT_EQ(0, modeTwoFake.makeAwareCalls);
    ASSERT_EQ(1u, modeTwoFake.created.size());
    EXPECT_TRUE(modeTwoFake.created[0].second);

    FakeDpiSystem existing;
    // If a window already exists, no second one is made.
    existing.windowExists = true;
    VxDpiSettings third(DebugDpiConfig(144, L"dpitest"), existing.Make());
    third.Initialise();
    EXPECT_TRUE(existing.created.empty());

    FakeDpiSystem other;
    // An unsupported process gets neither a window nor a make-aware call.
    VxDpiSettings unsupported(DebugDpiConfig(144, L"other"), other.Make());
    unsupported.Initialise();
    EXPECT_TRUE(other.created.empty());
    EXPECT_EQ(0, other.makeAwareCalls);
}

// ---- DPI-specific image files ----

struct ImageCase {
    // The case label, screen DPI, rate list, which rate folders get a file, whether one should be
    // found, and the scale it should come with.
    const char* label;
    int dpi;
    const wchar_t* rates;
    std::vector<const wchar_t*> files;  // rates that have a file, as "%.1f"
    bool found;
    float scale;
};

class ScaledImage : public ::testing::TestWithParam<ImageCase> {
protected:
    // The executable is named imgtest, so the image folders end in imgtest and the debug config's
    // process name matches.
    ScopedOwnExe m_exe{L"imgtest"};
    FakeDpiSystem m_fake;

    // Builds ressrc\chs\dpiimg\<rate>\imgtest one level at a time and returns the path
    // <dir>\1617_<rate>.png. Failures are ignored because an earlier call may already have made
    // the shared levels.
    std::wstring FileFor(const wchar_t* rate) {
        std::wstring dir = m_exe.Dir();
        for (const wchar_t* part : {L"ressrc", L"chs", L"dpiimg", rate, L"imgtest"}) {
            dir += L"\\";
            dir += part;
            ::CreateDirectoryW(dir.c_str(), nullptr);
        }
        return dir + L"\\1617_" + rate + L".png";
    }
};

TEST_P(ScaledImage, ExactRateElseTheNearestCloserThanUnscaled) {
    const ImageCase& c = GetParam();
    // Each file holds the PNG signature, then "image " and its rate, so the bytes returned show
    // which file was chosen. The rates are ASCII digits, so narrowing each wchar_t keeps them
    // intact.
    for (const wchar_t* rate : c.files) {
        std::string content = kPng + "image ";
        for (const wchar_t* p = rate; *p; ++p) content += static_cast<char>(*p);
        ASSERT_TRUE(testenv::WriteFileBytes(FileFor(rate), content));
    }
    VxDpiSettings settings(DebugDpiConfig(c.dpi, L"imgtest", c.rates), m_fake.Make());
    std::string bytes;
    float scale = 0.0f;
    ASSERT_EQ(c.found, settings.FindScaledImage(1617, bytes, scale)) << c.label;
    if (!c.found)
        return;
    EXPECT_FLOAT_EQ(c.scale, scale) << c.label;
    wchar_t expected[16];
    // Formatting the expected scale with %.1f rebuilds the rate text (1.5f gives "1.5"), which is
    // used to rebuild the content of the file that should have been chosen.
    swprintf(expected, 16, L"%.1f", c.scale);
    std::string content = kPng + "image ";
    for (const wchar_t* p = expected; *p; ++p) content += static_cast<char>(*p);
    EXPECT_EQ(content, bytes) << c.label;
}

// At 144 DPI (ratio 1.5), a file for 1.2 is 0.3 away against 0.5 for unscaled, so it wins. At 120
// DPI (ratio 1.25), 1.5 is 0.25 away, no closer than unscaled, so nothing is found. At 192 DPI,
// 1.5 and 2.5 tie and the larger wins. From 1.2, 1.5 and 3.0, 1.5 is nearest at 0.5. A folder for
// 1.8 is not in the list and is never looked at.
INSTANTIATE_TEST_SUITE_P(
    Files, ScaledImage,
    ::testing::Values(
        ImageCase{"unscaled screen ignores files", 96, L"1.0|1.2|1.5", {L"1.0", L"1.2"}, false, 0},
        ImageCase{"exact rate", 144, L"1.0|1.2|1.5", {L"1.2", L"1.5"}, true, 1.5f},
        ImageCase{"nearer lower rate", 144, L"1.0|1.2|1.5", {L"1.2"}, true, 1.2f},
        ImageCase{"no file", 144, L"1.0|1.2|1.5", {}, false, 0},
        ImageCase{"rate 1.0 never counts", 144, L"1.0|1.2|1.5", {L"1.0"}, false, 0},
        ImageCase{"farther than unscaled", 120, L"1.0|1.2|1.5|2.0", {L"1.5"}, false, 0},
        ImageCase{"tie: larger wins", 192, L"1.0|1.5|2.0|2.5", {L"1.5", L"2.5"}, true, 2.5f},
        ImageCase{"nearest of several",
                  192,
                  L"1.0|1.2|1.5|2.0|3.0",
                  {L"1.2", L"1.5", L"3.0"},
                  true,
                  1.5f},
        ImageCase{"file of a rate outside the list", 192, L"1.0|1.5|2.0|2.5", {L"1.8"}, false, 0}));

// Files are named <id>_<rate>.png inside the rate's folder for this executable.
TEST_F(DpiSettingsTest, UnreadableExactFileCountsAsNotFound) {
    std::wstring dir = m_exe.Dir();
    for (const wchar_t* part : {L"ressrc", L"chs", L"dpiimg", L"1.5", L"dpitest"}) {
        dir += L"\\";
        dir += part;
        ::CreateDirectoryW(dir.c_str(), nullptr);
    }
    const std::wstring path = dir + L"\\7_1.5.png";
    ASSERT_TRUE(testenv::WriteFileBytes(path, kPng + "locked"));
    // Opening the file with share mode 0 keeps any other open from reading it until the handle
    // closes. While it is held the lookup fails; once closed, the same lookup returns the file's
    // bytes.
    HANDLE lock = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, lock);
    VxDpiSettings settings(DebugDpiConfig(144, L"dpitest"), m_fake.Make());
    std::string bytes;
    float scale = 0.0f;
    EXPECT_FALSE(settings.FindScaledImage(7, bytes, scale));
    ::CloseHandle(lock);
    EXPECT_TRUE(settings.FindScaledImage(7, bytes, scale));
    EXPECT_EQ(kPng + "locked", bytes);
}

// ---- hostile files beside the executable ----

std::wstring MakeDirs(std::wstring dir, std::initializer_list<const wchar_t*> parts) {
    // Creates each level in turn, ignoring ones that already exist, and returns the deepest
    // directory.
    for (const wchar_t* part : parts) {
        dir += L"\\";
        dir += part;
        ::CreateDirectoryW(dir.c_str(), nullptr);
    }
    return dir;
}

TEST_F(DpiSettingsTest, OversizedSettingsFileCountsAsAbsent) {
    MakeDirs(m_exe.Dir(), {L"ressrc", L"chs"});
    const std::string keys = "[basesetting]\r\ndebug=1\r\ndebugdpi=144\r\n";
    ASSERT_TRUE(testenv::WriteFileBytes(VxDpiSettings::SettingsFilePath(), keys));
    // The same keys in a small file are read, which shows that only the size changes the result
    // below.
    EXPECT_EQ(1, VxDpiSettings::ReadConfig(VxDpiSettings::SettingsFilePath()).nDebug);
    // The same keys followed by 5 MiB of comment lines.
    std::string big = keys;
    // Each filler line is 1 + 1022 + 1 = 1024 bytes, appended until the file reaches at least 5
    // MiB.
    const std::string filler = ";" + std::string(1022, 'x') + "\n";
    while (big.size() < 5u * 1024 * 1024) big += filler;
    ASSERT_TRUE(testenv::WriteFileBytes(VxDpiSettings::SettingsFilePath(), big));
    const VxDpiConfig config = VxDpiSettings::ReadConfig(VxDpiSettings::SettingsFilePath());
    EXPECT_EQ(0, config.nDebug) << "a file over the cap is read as if it were absent";
    EXPECT_EQ(96, config.nDebugDpi);
}

// A label, settings text, and the debug, debug DPI and rate values expected after parsing it.
struct ProfileCase {
    const char* label;
    const wchar_t* text;
    int nDebug;
    int nDebugDpi;
    const wchar_t* rates;
};

class SettingsText : public ::testing::TestWithParam<ProfileCase> {};

// Parses text directly, with no file involved, so each case shows only the parsing rules.
TEST_P(SettingsText, ReadLikeTheProfileFunctionsAndHeldToSaneRanges) {
    const ProfileCase& c = GetParam();
    const VxDpiConfig config = VxDpiSettings::ParseConfig(c.text);
    EXPECT_EQ(c.nDebug, config.nDebug) << c.label;
    EXPECT_EQ(c.nDebugDpi, config.nDebugDpi) << c.label;
    EXPECT_EQ(std::wstring(c.rates), config.strSupportRate) << c.label;
}

// Section and key names ignore case, blanks are trimmed, and quotes are stripped. Only the first
// matching section counts, and the first key in it wins. "7x" gives 7 and "0x90" is read as hex,
// 144. Debug DPI is held between 24 and 480. Keys before any section are ignored.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsText,
    ::testing::Values(ProfileCase{"plain",
                                  L"[basesetting]\ndebug=1\ndebugdpi=120\nsupportrate=1.0|1.5", 1,
                                  120, L"1.0|1.5"},
                      ProfileCase{"case, blanks and quotes",
                                  L" [BaseSetting] \r\n DEBUG = 2 \r\nsupportrate=\"1.2\"", 2, 96,
                                  L"1.2"},
                      ProfileCase{"other section", L"[other]\ndebug=1\n[basesetting]\ndebugdpi=144",
                                  0, 144, L"1.0|1.2|1.5"},
                      ProfileCase{"first section and key win",
                                  L"[basesetting]\ndebug=3\ndebug=4\n[basesetting]\ndebugdpi=144",
                                  3, 96, L"1.0|1.2|1.5"},
                      ProfileCase{"numbers stop at junk", L"[basesetting]\ndebug=7x\ndebugdpi=0x90",
                                  7, 144, L"1.0|1.2|1.5"},
                      ProfileCase{"huge debug DPI held", L"[basesetting]\ndebugdpi=99999999999999",
                                  0, 480, L"1.0|1.2|1.5"},
                      ProfileCase{"negative debug DPI held", L"[basesetting]\ndebugdpi=-2147483648",
                                  0, 24, L"1.0|1.2|1.5"},
                      ProfileCase{"no section", L"debug=1", 0, 96, L"1.0|1.2|1.5"}));

TEST_F(DpiSettingsTest, HostileRatesAndDebugDpiStayInRange) {
    // Unchecked, this scaled by twenty million: 680 became 13.6 billion.
    VxDpiConfig config = DebugDpiConfig(2000000000, L"dpitest", L"1.0|nan|inf|20000000");
    // The debug DPI of two billion is held to 480. 480 / 96 = 5.0, the highest rate allowed.
    VxDpiSettings settings(config, m_fake.Make());
    EXPECT_EQ(480, settings.GetDpi());
    EXPECT_FLOAT_EQ(5.0f, settings.GetScale());
    // 680 x 5 = 3400. INT_MAX and INT_MIN are held to plus and minus kVxMaxScaledCoord, font
    // heights included.
    EXPECT_EQ(3400, settings.ScaleIfEnabled(680));
    EXPECT_EQ(kVxMaxScaledCoord, settings.ScaleIfEnabled(INT_MAX));
    EXPECT_EQ(-kVxMaxScaledCoord, settings.ScaleIfEnabled(INT_MIN));
    EXPECT_EQ(-kVxMaxScaledCoord, settings.ScaleFontHeight(INT_MIN, true));
    // nan becomes 0.0, while inf and 20000000 are both held to 5.0.
    EXPECT_EQ((std::vector<double>{1.0, 0.0, 5.0, 5.0}), settings.GetSupportRates());
}

TEST_F(DpiSettingsTest, OnlyPngPicturesUpToTheCapAreTaken) {
    const std::wstring dir =
        MakeDirs(m_exe.Dir(), {L"ressrc", L"chs", L"dpiimg", L"1.5", L"dpitest"});
    const std::wstring path = dir + L"\\9_1.5.png";
    // Each case overwrites the same 9_1.5.png, and one settings object is asked every time. A file
    // is taken only if it starts with the PNG signature, has bytes after it, and is no more than 4
    // MiB.
    VxDpiSettings settings(DebugDpiConfig(144, L"dpitest"), m_fake.Make());
    struct Case {
        const char* label;
        std::string bytes;
        bool taken;
    } cases[] = {
        {"PNG", kPng + "rest", true},
        {"GIF", "GIF89a" + std::string(40, '\0'), false},
        {"enhanced metafile", std::string("\x01\0\0\0", 4) + std::string(80, ' ') + " EMF", false},
        {"signature alone", kPng, false},
        {"PNG over 4 MiB", kPng + std::string(4u * 1024 * 1024, 'p'), false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(testenv::WriteFileBytes(path, c.bytes)) << c.label;
        std::string bytes;
        float scale = 0.0f;
        EXPECT_EQ(c.taken, settings.FindScaledImage(9, bytes, scale)) << c.label;
        // A rejected file leaves the output empty.
        EXPECT_EQ(c.taken ? c.bytes : std::string(), bytes) << c.label;
    }
}

// Another program's window of the hidden window's class: started as a copy of
// this test program that makes the window and waits.
constexpr wchar_t kForeignClassVar[] = L"TORVA_DPI_FOREIGN_CLASS";

// Skipped unless the parent test has set the class name in the environment. It registers the
// class, makes a popup window, signals "<class>_ready", and then sleeps until the parent ends the
// process.
TEST(DpiForeignWindow, HelperProcessMakesAWindowOfTheClass) {
    wchar_t className[128] = {};
    if (!::GetEnvironmentVariableW(kForeignClassVar, className, 128))
        GTEST_SKIP() << "runs only as the helper of ForeignWindowIsNotOurs";
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    ASSERT_NE(0, ::RegisterClassExW(&wc));
    HWND window = ::CreateWindowExW(0, className, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                    wc.hInstance, nullptr);
    ASSERT_NE(nullptr, window);
    // Told that it is there by the ready event; ended by the parent.
    HANDLE ready =
        ::OpenEventW(EVENT_MODIFY_STATE, FALSE, (std::wstring(className) + L"_ready").c_str());
    ASSERT_NE(nullptr, ready);
    ::SetEvent(ready);
    ::CloseHandle(ready);
    ::Sleep(60000);
}

// The class name includes this process's id, so separate runs of the test cannot meet each other's
// windows.
TEST(DpiForeignWindow, ForeignWindowOfTheClassIsNotOurs) {
    const std::wstring className =
        L"foreign" + std::to_wstring(::GetCurrentProcessId()) + L"_hiddenDpiAwarenessWindow";
    // The event is manual-reset and is created before the child starts, so a signal the child
    // gives before the wait is not lost.
    HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, (className + L"_ready").c_str());
    ASSERT_NE(nullptr, ready);
    wchar_t exe[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // Runs this same executable filtered down to the helper test.
    std::wstring command =
        L"\"" + std::wstring(exe) +
        L"\" --gtest_filter=DpiForeignWindow.HelperProcessMakesAWindowOfTheClass";
    ::SetEnvironmentVariableW(kForeignClassVar, className.c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // The variable is set only around CreateProcessW: the child inherits it, and it is cleared
    // before any later test in this process can see it.
    const BOOL started = ::CreateProcessW(exe, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                                          nullptr, &startup, &process);
    ::SetEnvironmentVariableW(kForeignClassVar, nullptr);
    ASSERT_TRUE(started);
    const DWORD waited = ::WaitForSingleObject(ready, 30000);
    EXPECT_EQ(WAIT_OBJECT_0, waited) << "the helper never made its window";
    if (waited == WAIT_OBJECT_0) {
        // FindWindowW sees the window, yet HiddenWindowExists must not claim it, and
        // MeasureWindowDpi must return 96 instead of a value from that window.
        EXPECT_NE(nullptr, ::FindWindowW(className.c_str(), nullptr)) << "the window exists";
        const VxDpiSystem real = VxDpiSystem::Real();
        EXPECT_FALSE(real.HiddenWindowExists(className.c_str()))
            << "another process's window is taken for ours";
        EXPECT_EQ(96, real.MeasureWindowDpi(className.c_str(), 1));
    }
    ::TerminateProcess(process.hProcess, 0);
    ::WaitForSingleObject(process.hProcess, 10000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(ready);
}

// Two threads asking for the process-wide settings at once get one object;
// the settings file read by each widens the race.
TEST(DpiSettingsRace, TwoThreadsGetOneInitialisedObject) {
    // Each round uses a fresh executable name, so the settings file and the supported process are
    // both new.
    for (int round = 0; round < 8; ++round) {
        const std::wstring name = L"race" + std::to_wstring(round);
        ScopedOwnExe exe(name);
        MakeDirs(exe.Dir(), {L"ressrc", L"chs"});
        ASSERT_TRUE(
            testenv::WriteFileBytes(VxDpiSettings::SettingsFilePath(),
                                    "[basesetting]\r\ndebug=1\r\ndebugdpi=144\r\nsupportprocess=" +
                                        std::string(name.begin(), name.end()) + "\r\n"));
        // Clears the process-wide object so that both threads race to create it.
        VxDpiSettings::SetInstance(nullptr);
        std::atomic<int> waiting{2};
        VxDpiSettings* got[2] = {};
        // Each thread decrements the counter and spins until both have arrived, so their calls to
        // Instance start as close together as possible.
        auto ask = [&](int i) {
            --waiting;
            while (waiting.load() > 0) {
            }
            got[i] = &VxDpiSettings::Instance();
        };
        std::thread first(ask, 0);
        std::thread second(ask, 1);
        first.join();
        second.join();
        EXPECT_EQ(got[0], got[1]) << "round " << round;
        // A later call still returns the winner, so the object both threads saw is the one that
        // stayed.
        EXPECT_EQ(got[0], &VxDpiSettings::Instance()) << "the loser's object was destroyed";
        // The winner read the settings file: debug DPI 144 gives 1.5.
        EXPECT_FLOAT_EQ(1.5f, got[0]->GetScale());
    }
    // Leaves no object from the last round for tests that run afterwards.
    VxDpiSettings::SetInstance(nullptr);
}

// Drawings embedded for a rate (resource type PNG150) serve a scaled screen
// when no file beside the executable does; the same nearest-rate rule holds.
TEST_F(DpiSettingsTest, EmbeddedDrawingsForTheRate) {
    // Screen DPI, rate list, resource id, whether an embedded drawing should be found, and the
    // scale it should come with.
    struct Case {
        int dpi;
        const wchar_t* rates;
        UINT id;
        bool found;
        float scale;
    };
    const Case cases[] = {
        {144, L"1.0|1.25|1.5|2.0", 2001, true, 1.5f},   // exact
        {192, L"1.0|1.25|1.5|2.0", 2001, true, 1.5f},   // nearer than unscaled
        {120, L"1.0|1.25|1.5|2.0", 2001, true, 1.5f},   // 1.25 has none
        {96, L"1.0|1.25|1.5|2.0", 2001, false, 0.0f},   // unscaled screen
        {144, L"1.0|1.25|1.5|2.0", 2000, false, 0.0f},  // not drawn for any rate
    };
    for (const Case& c : cases) {
        VxDpiSettings settings(DebugDpiConfig(c.dpi, L"dpitest", c.rates), m_fake.Make());
        std::string bytes;
        float scale = 0.0f;
        ASSERT_EQ(c.found, settings.FindScaledImage(c.id, bytes, scale)) << c.dpi << " " << c.id;
        if (c.found) {
            EXPECT_FLOAT_EQ(c.scale, scale);
            // A drawing that is returned must start with the PNG signature.
            EXPECT_EQ(0, bytes.compare(0, 4, "\x89PNG"));
        }
    }
}

TEST_F(DpiSettingsTest, TheBuildScalesByDefaultAndTheFileStillOverrides) {
    // These are the build's defaults before any settings file is read.
    const VxDpiConfig deployed = VxDpiSettings::DeployedDefaults();
    EXPECT_EQ(1, deployed.nSwitch);
    EXPECT_EQ(2, deployed.nMode);
    EXPECT_EQ(L"*", deployed.strSupportProcess);
    EXPECT_EQ(L"1.0|1.25|1.5|2.0", deployed.strSupportRate);
    // "*" supports whatever the executable is called.
    // Mode 2 scales where the system can set a thread's DPI awareness.
    m_fake.exports = {"SetThreadDpiAwarenessContext"};
    VxDpiSettings settings(deployed, m_fake.Make());
    EXPECT_TRUE(settings.IsSupportedProcess());
    EXPECT_TRUE(settings.IsScalingEnabled());
    for (const auto& [dpi, scale] :
         {std::pair{96, 1.0f}, std::pair{120, 1.25f}, std::pair{144, 1.5f}, std::pair{192, 2.0f}}) {
        EXPECT_FLOAT_EQ(scale, VxDpiSettings::ChooseScale(settings.GetSupportRates(), dpi));
    }
    // No settings file: the build's defaults stand.
    const VxDpiConfig read = VxDpiSettings::ReadConfig(VxDpiSettings::SettingsFilePath(), deployed);
    EXPECT_EQ(1, read.nSwitch);
    EXPECT_EQ(L"*", read.strSupportProcess);
}

}  // namespace
