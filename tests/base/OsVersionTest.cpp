/*
 * Tests the OS version helpers. Pure mappings go from version facts to an OS class, from class,
 * bitness and service pack to a report code, and from version, build and processor architecture to
 * system-info codes. A live test then checks that the queries on the running system agree with
 * those mappings. Further tests cover choosing a version-resource translation, reading the front
 * end's own version resource, and KTime's fallback for implausible clock values.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <ctime>

#include "common/TestEnv.h"
#include "base/CFileVersionInfo.h"
#include "base/KTime.h"
#include "base/OsVersion.h"

namespace {

// One row: the facts as reported by the version API, plus the real major and minor version, where
// 0,0 marks it unknown.
struct ClassCase {
    OsVersionFacts facts;
    DWORD realMajor, realMinor;
    int expected;
};

TEST(OsClass, MapsEveryVersionRow) {
    const BYTE ws = VER_NT_WORKSTATION, srv = VER_NT_SERVER;
    const ClassCase cases[] = {
        {{VER_PLATFORM_WIN32_WINDOWS, 4, 10, ws}, 0, 0, 1},  // 98
        {{VER_PLATFORM_WIN32_WINDOWS, 4, 90, ws}, 0, 0, 2},  // Me
        {{VER_PLATFORM_WIN32_NT, 5, 0, ws}, 0, 0, 3},        // 2000
        {{VER_PLATFORM_WIN32_NT, 4, 0, ws}, 0, 0, 4},        // NT 4
        {{VER_PLATFORM_WIN32_NT, 5, 2, srv}, 0, 0, 5},       // Server 2003
        {{VER_PLATFORM_WIN32_NT, 5, 1, ws}, 0, 0, 6},        // XP
        {{VER_PLATFORM_WIN32_NT, 6, 0, ws}, 0, 0, 7},        // Vista
        {{VER_PLATFORM_WIN32_NT, 6, 1, ws}, 0, 0, 8},        // 7
        {{VER_PLATFORM_WIN32_NT, 6, 1, srv}, 0, 0, 9},       // 2008 R2
        {{VER_PLATFORM_WIN32_NT, 6, 2, ws}, 6, 2, 10},       // 8
        {{VER_PLATFORM_WIN32_NT, 6, 2, ws}, 6, 3, 11},       // 8.1 behind the manifest
        {{VER_PLATFORM_WIN32_NT, 6, 2, ws}, 10, 0, 12},      // 10 behind the manifest
        {{VER_PLATFORM_WIN32_NT, 6, 2, ws}, 6, 4, 12},
        {{VER_PLATFORM_WIN32_NT, 6, 2, ws}, 0, 0, 10},  // real version unknown
        {{VER_PLATFORM_WIN32_NT, 6, 3, srv}, 6, 3, 0},  // server 2012 R2
    };
    // For 6.2 facts the real version decides: 6.3 gives 11, 10.0 or 6.4 gives 12, and unknown
    // keeps 10. A 6.3 server gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyOs(c.facts, c.realMajor, c.realMinor), c.expected)
            << c.facts.major << "." << c.facts.minor << " real " << c.realMajor << "."
            << c.realMinor;
}

TEST(OsReportCode, ThirtyTwoAndSixtyFourBitColumns) {
    struct Row {
        int osClass;
        int sp;
        int code32;
        int code64;
    };
    // For class 6 the 32-bit code depends on the service pack (27 at SP2, 28 at SP3), while the
    // 64-bit codes are 7 and 8. Classes 0 and 13 give 0 in both columns.
    const Row rows[] = {{1, 0, 1, 1},    {5, 0, 5, 5},    {6, 2, 27, 7},  {6, 3, 28, 8},
                        {7, 0, 9, 10},   {8, 1, 11, 12},  {9, 0, 13, 14}, {10, 0, 15, 16},
                        {11, 0, 17, 18}, {12, 0, 19, 20}, {0, 0, 0, 0},   {13, 0, 0, 0}};
    for (const auto& r : rows) {
        EXPECT_EQ(OsReportCodeFor(r.osClass, false, r.sp), r.code32) << r.osClass;
        EXPECT_EQ(OsReportCodeFor(r.osClass, true, r.sp), r.code64) << r.osClass;
    }
}

TEST(SystemInfoCode, WindowsTenBuildsAndOthers) {
    EXPECT_EQ(SystemInfoOsCode(6, 2, 9200), 800);
    EXPECT_EQ(SystemInfoOsCode(6, 3, 9600), 801);
    EXPECT_EQ(SystemInfoOsCode(6, 4, 9841), 900);
    EXPECT_EQ(SystemInfoOsCode(10, 0, 10240), 1000);
    EXPECT_EQ(SystemInfoOsCode(10, 0, 17763), 1006);
    EXPECT_EQ(SystemInfoOsCode(10, 0, 18362), 1007);
    // Build 19045 yields 9999, while 17763 and 18362 have their own codes.
    EXPECT_EQ(SystemInfoOsCode(10, 0, 19045), 9999);
    EXPECT_EQ(ArchitectureCode(0), 0);
    EXPECT_EQ(ArchitectureCode(9), 1);
    EXPECT_EQ(ArchitectureCode(6), 2);
    EXPECT_EQ(ArchitectureCode(12), 4);
    EXPECT_EQ(ArchitectureCode(5), 3);
}

TEST(SystemQueries, LiveValuesAreConsistentOnThisSystem) {
    // A 64-bit process, or a 32-bit one that the system redirects, runs on a
    // 64-bit system: Wine presents a 64-bit workstation to both, and a
    // 32-bit one in a 32-bit prefix.
#if defined(_WIN64)
    const bool native64 = true;
    EXPECT_FALSE(IsWow64Process32());
#else
    BOOL wow = FALSE;
    ASSERT_TRUE(::IsWow64Process(::GetCurrentProcess(), &wow));
    const bool native64 = wow != FALSE;
    EXPECT_EQ(IsWow64Process32(), native64);
#endif
    // IsNative64 returns 2 on a 64-bit system and 1 on a 32-bit one.
    EXPECT_EQ(IsNative64(), native64 ? 2 : 1);
    const int osClass = GetOsClass();
    // The live system must classify as class 7 or higher.
    EXPECT_GE(osClass, 7);
    int sp = 0, spMinor = 0;
    ASSERT_TRUE(GetServicePack(sp, spMinor));
    EXPECT_EQ(GetOsReportCode(), OsReportCodeFor(osClass, native64, sp));
    const SystemInfo& info = GetSystemInfo();
    // GetSystemInfo returns a reference to one shared object on every call.
    EXPECT_EQ(&info, &GetSystemInfo());  // one instance
    EXPECT_EQ(info.nArch, native64 ? 1 : 0);
    EXPECT_GE(info.dwProcessors, 1u);
    EXPECT_NE(info.nOsCode, 0);
}

TEST(FileVersion, PicksTheTranslationByLanguageOrder) {
    const DWORD entries[] = {MAKELONG(0x0407, 1200), MAKELONG(0x0409, 1200), MAKELONG(0x0000, 1200),
                             MAKELONG(0x0804, 936)};
    // Preference order shown: exact language, then the same primary language, then neutral, then
    // English, then the first entry. With no entries the result is -1.
    EXPECT_EQ(PickTranslation(entries, 4, 0x0804), 3);  // exact language
    EXPECT_EQ(PickTranslation(entries, 4, 0x0C07), 0);  // same primary language (German)
    EXPECT_EQ(PickTranslation(entries, 4, 0x0411), 2);  // neutral before English
    EXPECT_EQ(PickTranslation(entries, 2, 0x0411), 1);  // English
    EXPECT_EQ(PickTranslation(entries, 1, 0x0411), 0);  // the first entry
    EXPECT_EQ(PickTranslation(entries, 0, 0x0411), -1);
}

TEST(FileVersion, ReadsTheFrontEndsOwnResource) {
    const std::wstring exe = testenv::ToWinePath(TORVA_SETUP_EXE);
    CFileVersionInfo info;
    ASSERT_TRUE(info.Read(exe));
    EXPECT_EQ(info.Get(CFileVersionInfo::CompanyName), L"TorvaPDF");
    EXPECT_EQ(info.Get(CFileVersionInfo::FileDescription), L"TorvaPDF online installer");
    DWORD ms = 0, ls = 0;
    ASSERT_TRUE(GetFileVersionMs(exe, ms, ls));
    // GetFileVersionMs reads the same dwFileVersionMS as the fixed info, whose major part is 1.
    EXPECT_EQ(ms, info.Fixed().dwFileVersionMS);
    EXPECT_EQ(HIWORD(ms), 1u);
    EXPECT_FALSE(GetFileVersionMs(L"C:\\no\\such\\file.exe", ms, ls));
    CFileVersionInfo none;
    EXPECT_FALSE(none.Read(L"C:\\no\\such\\file.exe"));
}

TEST(KTimeTest, SaneClockPassesAndInsaneFallsBackToTheYear2000) {
    EXPECT_EQ(KTime(1700000000).Seconds(), 1700000000);
    EXPECT_EQ(KTime(0).Seconds(), 0);
    std::tm y2k = {};
    y2k.tm_year = 100;
    y2k.tm_mday = 1;
    y2k.tm_isdst = -1;
    const int64_t fallback = _mktime64(&y2k);
    // Both -1 and 32535244799 fall back to local midnight on 1 January 2000, built with _mktime64
    // and tm_isdst -1. 32535244798 is kept as given.
    EXPECT_EQ(KTime(-1).Seconds(), fallback);
    EXPECT_EQ(KTime(32535244799LL).Seconds(), fallback);
    EXPECT_EQ(KTime(32535244798LL).Seconds(), 32535244798LL);
    // The default constructor reads the current clock.
    EXPECT_GT(KTime().Seconds(), 1700000000);
}

}  // namespace
