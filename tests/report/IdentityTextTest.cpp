/*
 * Checks the text helpers behind the machine identity: decoding drive identify words and
 * descriptor strings, formatting processor ids, hardware addresses, adapter paths and GUIDs, and
 * composing the 32-digit identity digests from their pieces. PutIdentityText stores readable
 * strings in the byte layout that identify data uses, so the decode tests can state their inputs
 * plainly. Each table test runs its case list under SCOPED_TRACE, so a failure names its case. The
 * digest tests pin exact hex outputs, so any change to the join order, padding or letter case of a
 * piece changes them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "report/IdentityText.h"

namespace {

using torva::DecodeDescriptorText;
using torva::DecodeIdentifyWords;

// Places `text` at `firstWord` the way a drive does: two characters per
// little-endian word, the first character in the high byte.
void PutIdentityText(std::vector<uint8_t>& data, int firstWord, const std::string& text) {
    // Word w covers bytes 2w and 2w+1, so the loop steps two characters at a time. For example,
    // with firstWord 10 and i 0, at is 20: text[0] goes to byte 21 and text[1] to byte 20. The
    // vector must already hold every byte written, because no size check is made here.
    for (size_t i = 0; i < text.size(); i += 2) {
        const size_t at = static_cast<size_t>(firstWord) * 2 + i;
        data[at + 1] = static_cast<uint8_t>(text[i]);
        // An odd-length text pads the low byte of its last word with a blank, so "ABC" fills two
        // whole words.
        data[at] = static_cast<uint8_t>(i + 1 < text.size() ? text[i + 1] : ' ');
    }
}

TEST(IdentifyData, SerialAndModelWordsHighByteFirst) {
    std::vector<uint8_t> data(512, 0);
    // Words 10 through 19 hold exactly 20 characters. The leading blanks test that decoding keeps
    // them.
    PutIdentityText(data, 10, "     WD-WCC4E1234567");                      // 20 characters
    // Words 27 through 46 hold 40 characters, and the trailing blanks must be trimmed from the
    // result.
    PutIdentityText(data, 27, "WDC WD10EZEX-00BN5A0                    ");  // 40 characters
    // Word 47 starts right after the model words, so seeing this text in strModel would mean the
    // model range runs past word 46.
    PutIdentityText(data, 47, "NOT PART OF THE MODEL");

    const torva::DiskIdentity id = torva::ParseIdentifyData(data.data(), data.size());
    // Only trailing white space goes; drives right-justify serials.
    EXPECT_EQ("     WD-WCC4E1234567", id.strSerial);
    EXPECT_EQ("WDC WD10EZEX-00BN5A0", id.strModel);
}

TEST(IdentifyData, WordDecodingTable) {
    struct Case {
        const char* name;
        std::string stored;  // characters in reading order
        int first, last;
        size_t size;
        std::string expected;
    };
    // first and last are inclusive word indexes and size is a byte count. "range of one word"
    // reads only word 1, which holds characters 2 and 3, giving "ZW". With size 6 only three words
    // exist, so a last index of 9 stops after "ABCDEF".
    const Case cases[] = {
        {"pairs swapped back", "ABCD", 0, 1, 512, "ABCD"},
        {"trailing blanks and tabs removed", "AB \t  ", 0, 2, 512, "AB"},
        {"leading blanks kept", "  AB", 0, 1, 512, "  AB"},
        {"cut at first zero", std::string("AB\0CD", 5) + "E", 0, 2, 512, "AB"},
        {"all blank", "    ", 0, 1, 512, ""},
        {"range beyond the data stops at its end", "ABCDEF", 0, 9, 6, "ABCDEF"},
        {"range of one word", "XYZW", 1, 1, 512, "ZW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> data(512, 0);
        PutIdentityText(data, 0, c.stored);
        EXPECT_EQ(c.expected, DecodeIdentifyWords(data.data(), c.size, c.first, c.last));
    }
}

TEST(IdentifyData, NoDataGivesEmptyTexts) {
    // Null data yields empty text even when a nonzero size and a valid range are given.
    EXPECT_EQ("", DecodeIdentifyWords(nullptr, 512, 10, 19));
    const torva::DiskIdentity id = torva::ParseIdentifyData(nullptr, 0);
    EXPECT_EQ("", id.strSerial);
    EXPECT_EQ("", id.strModel);
}

// Hex digit pairs are decoded only when every pair gives a printable, nonzero character; otherwise
// the raw text is used. The swap of each character pair comes after that choice and before
// trimming. For example, in "hex digits fall back then swap", "1234" does not decode to printable
// text, so it stays as written and then swaps to "2143".
TEST(DescriptorText, DecodingTable) {
    struct Case {
        const char* name;
        std::string raw;
        bool swap;
        std::string expected;
    };
    const Case cases[] = {
        {"plain text taken as it stands", "WDC WD10EZEX", false, "WDC WD10EZEX"},
        {"plain text trimmed", "   ST1000DM003  ", false, "ST1000DM003"},
        {"hex pairs decoded", "57442d574343", false, "WD-WCC"},
        {"hex pairs in upper case", "4A4B4c4d", false, "JKLM"},
        {"decoded leading blanks trimmed", "2020202057442d574343", false, "WD-WCC"},
        {"hex serial pairs swapped", "4457572d4343", true, "WD-WCC"},
        {"plain serial pairs swapped", "DWW-CC", true, "WD-WCC"},
        {"white space counts as zero digit", "2 41", false, "A"},
        {"non-printable pair falls back to the text", "0102", false, "0102"},
        {"zero pair falls back to the text", "414200", false, "414200"},
        {"odd digit count is plain text", "41424", false, "41424"},
        {"hex digits fall back then swap", "1234", true, "2143"},
        {"odd length keeps last character", "ABC", true, "BAC"},
        {"unprintable text gives nothing",
         "AB\x01"
         "CD",
         false, ""},
        {"high characters are not printable", "AB\xC3\xA9", false, ""},
        {"empty", "", true, ""},
        {"swap happens before trimming", " A B", true, "A B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, DecodeDescriptorText(c.raw, c.swap));
    }
}

// The cases show that only index 0 and index 19 decide. The serial is usable when either one holds
// a letter or digit, so a letter at index 18 alone is not enough.
TEST(DescriptorText, UsableSerialTable) {
    struct Case {
        std::string serial;
        bool usable;
    };
    const Case cases[] = {
        {"WD-WCC4E1234567", true},
        {"0123", true},
        {"z", true},
        {"", false},
        {"-WCC", false},
        {" WCC", false},
        {std::string(19, '-') + "X", true},  // letter at position 19
        {std::string(19, '-') + "7", true},
        {std::string(19, '-') + "-", false},
        {std::string(18, '-') + "X", false},  // position 18 does not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        EXPECT_EQ(c.usable, torva::IsUsableDescriptorSerial(c.serial));
    }
}

// Each register becomes eight upper-case digits, zero-padded, EDX first. So (0xABCDEF01, 1) gives
// "ABCDEF01" followed by "00000001".
TEST(HardwareText, ProcessorIdIsEdxThenEax) {
    EXPECT_EQ(L"178BFBFD00800F12", torva::FormatProcessorId(0x178BFBFD, 0x00800F12));
    EXPECT_EQ(L"0000000000000000", torva::FormatProcessorId(0, 0));
    EXPECT_EQ(L"ABCDEF0100000001", torva::FormatProcessorId(0xABCDEF01, 1));
}

// Each byte becomes two upper-case digits, so 0xc2 gives "C2". A zero length or null pointer gives
// empty text.
TEST(HardwareText, HardwareAddressUpperHexPerByte) {
    const uint8_t mac[] = {0x00, 0x1A, 0xFF, 0x0B, 0xc2, 0x93};
    EXPECT_EQ(L"001AFF0BC293", torva::FormatHardwareAddress(mac, sizeof(mac)));
    EXPECT_EQ(L"", torva::FormatHardwareAddress(mac, 0));
    EXPECT_EQ(L"", torva::FormatHardwareAddress(nullptr, 6));
}

// The result is "\\.\" plus the instance id with every backslash turned into '#', followed by a
// fixed braced GUID.
TEST(HardwareText, AdapterDevicePathReplacesBackslashes) {
    EXPECT_EQ(
        L"\\\\.\\PCI#VEN_8086&DEV_100E&SUBSYS_001E8086&REV_02#3&267A616A&1&18"
        L"#{ad498944-762f-11d0-8dcb-00c04fc3358c}",
        torva::AdapterDevicePath(
            L"PCI\\VEN_8086&DEV_100E&SUBSYS_001E8086&REV_02\\3&267A616A&1&18"));
}

TEST(HardwareText, RemoveSpaces) {
    EXPECT_EQ(L"ABC12", torva::RemoveSpaces(L" A B  C 12 "));
    EXPECT_EQ(L"", torva::RemoveSpaces(L"   "));
    EXPECT_EQ(L"A\tB", torva::RemoveSpaces(L"A\tB"));  // only spaces go
}

// Expected digests computed independently (Python hashlib) over the joined text.
TEST(DidDigest, FallbacksWhenNothingAnswers) {
    // "NONECPU" "NOHARDDISK" "NOMAINBOARD" "NOMAC" and an empty sound device.
    EXPECT_EQ(L"39A9B1BC67218F5AFF3B4FEDD8165F67", torva::ComposeDid(torva::DidComponents{}));
}

// The five pieces are joined in this field order with no separator and then digested. Swapping any
// two of them changes the expected digest.
TEST(DidDigest, ComponentsJoinedInOrderWithoutSeparators) {
    torva::DidComponents c;
    c.strProcessor = L"0123456789ABCDEF";
    c.strDisk = L"WDC WD10EZEX-00BN5A0";
    c.strMainboard = L"ABC123";
    c.strAdapter = L"001122334455";
    c.strSound = L"Realtek High Definition Audio";
    EXPECT_EQ(L"2FC3C6DEA8A283E0D8C923E9DAF7CDCA", torva::ComposeDid(c));
}

TEST(DidDigest, WhatWineAnswers) {
    // Processor only; the mainboard serial reads "None"; no disk, adapter or sound caption.
    torva::DidComponents c;
    c.strProcessor = L"178BFBFD00800F12";
    c.strMainboard = L"None";
    EXPECT_EQ(L"B322A19850FD6D62745C1368CADABB58", torva::ComposeDid(c));
}

// Data1 and Data2 print as upper-case digits, Data3 as lower-case, and the eight bytes as two
// upper-case digits each. An all-zero GUID gives empty text instead of 32 zeros.
TEST(UuidText, GuidFormatThirdGroupLowerCase) {
    const GUID guid = {
        0x0123ABCD, 0xBEEF, 0xCAFE, {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x03, 0x04}};
    EXPECT_EQ("0123ABCDBEEFcafeDEADBEEF01020304", torva::FormatUuidGuid(guid));
    const GUID small = {0x1, 0x2, 0x3, {0, 0, 0, 0, 0, 0, 0, 0x5}};
    EXPECT_EQ("00000001000200030000000000000005", torva::FormatUuidGuid(small));
    EXPECT_EQ("", torva::FormatUuidGuid(GUID{}));
}

// The fields are fixed so the composed text and its digest can be pinned. pGuid is left for each
// test to set.
torva::UuidSource SampleSource() {
    torva::UuidSource s;
    s.nRandom = 42;
    s.localTime.wYear = 2026;
    s.localTime.wMonth = 3;
    s.localTime.wDay = 14;
    s.localTime.wHour = 8;
    s.localTime.wMinute = 7;
    s.localTime.wSecond = 5;
    s.localTime.wMilliseconds = 9;
    s.strComputerName = "WINEHOST";
    s.dwFreeBytesLow = 1234;
    return s;
}

// Traced from the expected text: nRandom 42 is padded to five digits, "00042". Milliseconds use
// three digits, minute, day, hour, second and month two each, and year four. The free byte count
// is padded to ten digits. ComposeUuid digests this whole text into lower-case hex.
TEST(UuidText, PiecesInOrder) {
    const GUID guid = {
        0x0123ABCD, 0xBEEF, 0xCAFE, {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x03, 0x04}};
    torva::UuidSource s = SampleSource();
    s.pGuid = &guid;
    // random, GUID, time (ms, min, day, year, hour, sec, month), MD5 of the name, free bytes.
    EXPECT_EQ(
        "00042"
        "0123ABCDBEEFcafeDEADBEEF01020304"
        "00907142026080503"
        "5f310a1794297864058da7f2237068cb"
        "0000001234",
        torva::ComposeUuidText(s));
    EXPECT_EQ(L"41f95660bf5ac17b6eafc4fabda57903", torva::ComposeUuid(s));
}

// The largest values still fit their widths: 32767 fills five digits and 0xFFFFFFFF gives the ten
// digits "4294967295". The zero GUID adds nothing, and the empty name still adds its 32-digit
// digest.
TEST(UuidText, ZeroGuidAndEmptyNameStillGiveThirtyTwoDigits) {
    torva::UuidSource s = SampleSource();
    const GUID zero{};
    s.pGuid = &zero;
    s.nRandom = 32767;
    s.strComputerName.clear();
    s.dwFreeBytesLow = 0xFFFFFFFFu;
    const std::string expected =
        "32767"
        "00907142026080503"
        "d41d8cd98f00b204e9800998ecf8427e"
        "4294967295";
    EXPECT_EQ(expected, torva::ComposeUuidText(s));
    EXPECT_EQ(L"8ee931c9d766d3e63be93fac1c7c0407", torva::ComposeUuid(s));

    // A null pGuid is handled like the all-zero GUID, so the text is the same.
    s.pGuid = nullptr;  // no GUID at all gives the same text
    EXPECT_EQ(expected, torva::ComposeUuidText(s));
}

}  // namespace
