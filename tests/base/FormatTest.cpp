/*
 * Checks the program's text formatters against what the C++ runtime writes. DecimalText is
 * compared with std::to_wstring, and FormatText with expected strings for the formats the program
 * uses. OneDecimalText is compared with swprintf's %.1f, and WholePercent with whole percentages.
 * Beyond matching the runtime, fixed rules hold at the edges: FormatText gives empty text when the
 * result is too long, and OneDecimalText clamps values below zero and above 1e15.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <limits>
#include <string>
#include <vector>

#include "base/Percent.h"
#include "base/StringConv.h"

namespace {

// What the C++ runtime's own formatter writes: the texts these helpers replace.
std::wstring Reference(const wchar_t* format, double value) {
    // 64 characters hold the widest %.1f text this file asks for, which is at most 1e15 with one
    // decimal.
    wchar_t text[64];
    std::swprintf(text, 64, format, value);
    return text;
}

TEST(DecimalText, AsToWstringWritesIt) {
    const long long values[] = {0,         1,         -1,           9,           10,      -10,
                                99,        100,       12345,        -98765,      INT_MAX, INT_MIN,
                                LLONG_MAX, LLONG_MIN, 4294967295LL, 1700000000LL};
    // Covers both ends of int and long long. LLONG_MIN has no positive counterpart, so its digits
    // cannot come from negating it first.
    for (long long value : values)
        EXPECT_EQ(torva::DecimalText(value), std::to_wstring(value)) << value;
}

TEST(FormatText, TheProgramsFormatsAsTheRuntimeWritesThem) {
    struct Case {
        std::wstring made;
        std::wstring expected;
    };
    const Case cases[] = {
        {torva::FormatText(L"\\\\.\\PhysicalDrive%d", 3), L"\\\\.\\PhysicalDrive3"},
        {torva::FormatText(L"\\\\.\\Scsi%d:", 15), L"\\\\.\\Scsi15:"},
        {torva::FormatText(L"%08X%08X", 0xBFEBFBFFu, 0x000306A9u), L"BFEBFBFF000306A9"},
        {torva::FormatText(L"%08X%08X", 0u, 0xFFFFFFFFu), L"00000000FFFFFFFF"},
        {torva::FormatText(L"PacketPath_%d_%d_%d", 1001, -2, 0), L"PacketPath_1001_-2_0"},
        {torva::FormatText(L"/associate:%d /associateconverter:%d /associateebook:%d", 1, 0, 1),
         L"/associate:1 /associateconverter:0 /associateebook:1"},
        {torva::FormatText(L"%d.%d.%d.%d", 1, 0, 0, 12), L"1.0.0.12"},
        {torva::FormatText(L"\\StringFileInfo\\%04X%04X\\%ls", 0x0804, 0x04B0, L"ProductName"),
         L"\\StringFileInfo\\080404B0\\ProductName"},
        {torva::FormatText(L"Global\\X-%d", INT_MIN), L"Global\\X-" + std::to_wstring(INT_MIN)},
        {torva::FormatText(L"%d%%", 42), L"42%"},
        {torva::FormatText(L"%ls", L""), L""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.made, c.expected);
}

TEST(FormatText, TextTooLongForTheFormatterComesBackEmpty) {
    const std::wstring fits(1000, L'a');
    // A 1000-character result comes back whole while a 5000-character one comes back empty, so the
    // limit lies between them and nothing is truncated.
    EXPECT_EQ(torva::FormatText(L"%ls", fits.c_str()), fits);
    const std::wstring tooLong(5000, L'b');
    EXPECT_EQ(torva::FormatText(L"%ls", tooLong.c_str()), L"");
}

TEST(OneDecimalText, AsPrintfRoundsTheExactBinaryValue) {
    // Scale rates as a settings file gives them (read as double, kept as float),
    // the exact ties x.x5 of the binary values (to the even digit), values just
    // either side of them, the smallest values and the range's end.
    std::vector<double> values = {0.0,
                                  0.05,
                                  0.15,
                                  0.25,
                                  0.35,
                                  0.45,
                                  1.25,
                                  1.75,
                                  2.25,
                                  2.5,
                                  0.125,
                                  0.375,
                                  1.0625,
                                  3.4375,
                                  4.96875,
                                  5.0,
                                  1e15,
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::min(),
                                  0.04999999999999999,
                                  0.050000000000000003,
                                  123456789.25,
                                  987654321012.75};
    // Up to k = 6000 this adds five kinds of value: thousandths up to 6.0, the same values rounded
    // through float, and multiples of 0.05. It also adds the doubles just below and just above
    // each k/20, where the second decimal is a 5 tie.
    for (int k = 0; k <= 6000; ++k) {
        values.push_back(k / 1000.0);
        values.push_back(static_cast<float>(k / 1000.0));
        values.push_back(k * 0.05);
        values.push_back(std::nextafter(k / 20.0, 0.0));
        values.push_back(std::nextafter(k / 20.0, 1e300));
    }
    // Values 1.3 times each power of two from 2^-60 to 2^49 cover tiny magnitudes and large ones
    // just under 1e15.
    for (int e = -60; e <= 49; ++e) values.push_back(std::ldexp(1.0, e) * 1.3);
    for (double value : values)
        EXPECT_EQ(torva::OneDecimalText(value), Reference(L"%.1f", value)) << value;
}

TEST(OneDecimalText, ValuesOutsideTheRangeAreHeldToIt) {
    // Negative values, negative zero and NaN all give 0.0, while anything above 1e15, infinity
    // included, gives the text of 1e15.
    EXPECT_EQ(torva::OneDecimalText(-1.25), L"0.0");
    EXPECT_EQ(torva::OneDecimalText(-0.0), L"0.0");
    EXPECT_EQ(torva::OneDecimalText(std::nan("")), L"0.0");
    EXPECT_EQ(torva::OneDecimalText(1e300), Reference(L"%.1f", 1e15));
    EXPECT_EQ(torva::OneDecimalText(std::numeric_limits<double>::infinity()),
              L"1000000000000000.0");
}

TEST(WholePercent, EveryHundredthReadsAsItsOwnFigure) {
    // A fraction as a download gives it (bytes over total) and as a literal:
    // truncated plainly, 0.29 read as 28 on every build, and x87 excess
    // precision made more of them one too low on the i686 build.
    const long long totals[] = {100, 1000, 1048576, 7340032, 2147483647};
    // For each k, the literal k/100 must read as k. For each total, the fraction is tried only
    // when total*k divides by 100 exactly, so done/total equals k/100. Example: total 1000 and k
    // 29 give done 290, and 290/1000 must read 29.
    for (int k = 0; k <= 100; ++k) {
        EXPECT_EQ(torva::WholePercent(k / 100.0), k);
        for (long long total : totals) {
            const long long done = total * k / 100;
            if (done * 100 == total * k) {
                EXPECT_EQ(torva::WholePercent(static_cast<double>(done) / total), k)
                    << done << "/" << total;
            }
        }
    }
    EXPECT_EQ(torva::WholePercent(0.999), 99) << "truncated, never rounded up";
    EXPECT_EQ(torva::WholePercent(0.0049), 0);
}

}  // namespace
