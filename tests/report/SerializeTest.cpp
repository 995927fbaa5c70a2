// Golden bytes of report blocks and request messages, written out by hand from
// the wire format; the ciphertext is checked by encrypting the hand-made
// plaintext with the shared key.

#include <gtest/gtest.h>
#include <openssl/aes.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/DeploySettings.h"
#include "report/KInstallReport.h"
#include "report/KInstallReportV3.h"
#include "report/KInstallSerialize.h"
#include "report/KPublicBlock.h"
#include "report/ReportCodes.h"

using KDirectTally::KInstallReportV3;
using KDirectTally::KInstallSerialize;
using KDirectTally::KPublicBlock;
using Bytes = std::vector<uint8_t>;

namespace {

// WriteString stores each string byte XORed with the deployment mask, so expected string bytes go
// through the same mask. Length words and other fields stay unmasked.
uint8_t M(uint8_t b) {
    return b ^ deploy::StringMask();
}

Bytes Values(const KInstallSerialize& s) {
    // The block without its leading type word.
    EXPECT_TRUE(s.IsFinished());
    // The size check guards the + 2 below against a block too short to hold its type word.
    EXPECT_GE(s.Size(), 2u);
    return Bytes(s.Bytes() + 2, s.Bytes() + s.Size());
}

Bytes BlockBytes(const KInstallSerialize& s) {
    return Bytes(s.Bytes(), s.Bytes() + s.Size());
}

std::unique_ptr<KInstallSerialize> MakeBlock(uint16_t type, const Bytes& rawBytes) {
    // The result is a finished block of 2 + rawBytes.size() bytes: the type word, then the bytes
    // exactly as given.
    auto block = std::make_unique<KInstallSerialize>();
    block->SetBlockType(type);
    for (uint8_t b : rawBytes) block->WriteByte(b);
    block->Finish();
    return block;
}

// The hand-made plaintext message encrypted from offset 14 and checksummed, as
// the service expects to receive it.
Bytes SealByHand(Bytes plain) {
    const uint8_t* key = deploy::ReportKey();
    AES_KEY aes;
    // Uses AES-128 with the shared key, and the IV is the key's first 16 bytes. iv is a separate
    // copy because AES_cbc_encrypt overwrites the IV it is handed.
    AES_set_encrypt_key(key, 128, &aes);
    uint8_t iv[16];
    std::memcpy(iv, key, 16);
    Bytes out = plain;
    // Only bytes from offset 14 on are encrypted. Their count must be a multiple of 16, so every
    // caller's plaintext already carries its padding.
    AES_cbc_encrypt(plain.data() + 14, out.data() + 14, plain.size() - 14, &aes, iv, AES_ENCRYPT);
    // The CRC-32 runs over the encrypted message from offset 6, past the length and checksum
    // fields, and then continues over the 16 key bytes. It is stored little-endian in bytes 2 to
    // 5.
    uLong crc = crc32(0, out.data() + 6, static_cast<uInt>(out.size() - 6));
    crc = crc32(crc, key, 16);
    out[2] = static_cast<uint8_t>(crc);
    out[3] = static_cast<uint8_t>(crc >> 8);
    out[4] = static_cast<uint8_t>(crc >> 16);
    out[5] = static_cast<uint8_t>(crc >> 24);
    return out;
}

int64_t FixedClock() {
    return 0x5F5E1000;
}  // 2020-09-13 12:26:40 UTC

// Pins the clock for one test and restores it on destruction, even when an ASSERT ends the test
// early.
class ClockGuard {
public:
    ClockGuard() { torva::SetClockForTest(&FixedClock); }
    ~ClockGuard() { torva::SetClockForTest(nullptr); }
};

}  // namespace

// ---- fields ----

TEST(SerializeFields, IntegersAreLittleEndianWithoutPadding) {
    // Every value is little-endian and directly follows the one before it. 0x1234 becomes 34 12,
    // and the whole block is 2 + 1 + 2 + 4 + 8 + 4 + 8 = 29 bytes.
    KInstallSerialize s;
    s.SetBlockType(0x2072);
    s.WriteByte(0xAB);
    s.WriteWord(0x1234);
    s.WriteDword(0x89ABCDEF);
    s.WriteQword(0x0102030405060708ull);
    s.WriteDword(static_cast<uint32_t>(-1));
    s.WriteQword(static_cast<uint64_t>(static_cast<int64_t>(-2)));  // sign-extended by the caller
    s.Finish();
    const Bytes expected = {0x72, 0x20, 0xAB, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0x08,
                            0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0xFF, 0xFF, 0xFF,
                            0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(BlockBytes(s), expected);
}

TEST(SerializeFields, StringZeroIsOneMaskedByte) {
    KInstallSerialize s;
    // A string is a byte-count word followed by its masked UTF-8 bytes, so "0" gives 1, 0 and one
    // masked byte.
    s.WriteString(L"0");
    s.Finish();
    EXPECT_EQ(Values(s), (Bytes{0x01, 0x00, M('0')}));
}

TEST(SerializeFields, EmptyStringIsTheWordZeroOnly) {
    KInstallSerialize s;
    // Both empty forms write a zero length word and nothing after it.
    s.WriteString(L"");
    s.WriteString(std::wstring());
    s.Finish();
    EXPECT_EQ(Values(s), (Bytes{0x00, 0x00, 0x00, 0x00}));
}

TEST(SerializeFields, FortyChineseCharactersTake120MaskedBytes) {
    std::wstring text;
    Bytes utf8;
    for (int i = 0; i < 20; ++i) {
        text += L"\u4E2D\u6587";  // 中 E4 B8 AD, 文 E6 96 87
        for (uint8_t b : {0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87}) utf8.push_back(b);
    }
    ASSERT_EQ(text.size(), 40u);
    KInstallSerialize s;
    s.WriteString(text);
    s.Finish();
    // The length word counts UTF-8 bytes, not characters: 40 characters of 3 bytes each give 120.
    Bytes expected = {120, 0};
    for (uint8_t b : utf8) expected.push_back(M(b));
    EXPECT_EQ(Values(s), expected);
}

TEST(SerializeFields, CharacterOutsideTheBasicPlaneTakesFourBytes) {
    KInstallSerialize s;
    s.WriteString(L"a\U0001F600");  // a surrogate pair in UTF-16
    s.Finish();
    // The surrogate pair is joined into one code point of four UTF-8 bytes, so the length is 1 + 4
    // = 5.
    EXPECT_EQ(Values(s), (Bytes{5, 0, M('a'), M(0xF0), M(0x9F), M(0x98), M(0x80)}));
}

TEST(SerializeFields, GuidFromUpperCaseHex) {
    uint8_t guid[16];
    KDirectTally::GuidFromText(L"00112233445566778899AABBCCDDEEFF", guid);
    KInstallSerialize s;
    s.WriteGuid(guid);
    s.Finish();
    // A GUID field is the word 16 followed by the 16 parsed bytes in text order, with no mask
    // applied.
    EXPECT_EQ(Values(s), (Bytes{16, 0, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99,
                                0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
}

TEST(SerializeFields, MalformedGuidTextsGiveZeroBytes) {
    const wchar_t* cases[] = {
        L"00112233445566778899aabbccddeeff",        // lower case
        L"{00112233-4455-6677-8899-AABBCCDDEEFF}",  // braces and hyphens
        L"00112233445566778899AABBCCDDEEF",         // 31 characters
        L"00112233445566778899AABBCCDDEEFF0",       // 33 characters
        L"0011223344556677889GAABBCCDDEEFF",        // not a hex digit
        L"",
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        const wchar_t* text = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i);
        uint8_t guid[16];
        // The buffer is filled with 0x55 first to show that a rejected text overwrites all 16
        // bytes with zero rather than leaving them as they were.
        std::memset(guid, 0x55, sizeof(guid));
        KDirectTally::GuidFromText(text, guid);
        KInstallSerialize s;
        s.WriteGuid(guid);
        s.Finish();
        Bytes expected(18, 0);
        expected[0] = 16;
        EXPECT_EQ(Values(s), expected);
    }
}

TEST(SerializeFields, CapacityGrowsByWhatIsNeededPlus1024) {
    KInstallSerialize s;
    // Capacity starts at 1024 value bytes. 256 dwords fill exactly 1024 bytes with no growth, and
    // the next 8-byte write grows it by 8 plus 1024, to 2056.
    EXPECT_EQ(s.ValueCapacity(), 1024u);
    for (int i = 0; i < 256; ++i) s.WriteDword(0);  // exactly 1024 bytes: still fits
    EXPECT_EQ(s.ValueCapacity(), 1024u);
    s.WriteQword(0);
    EXPECT_EQ(s.ValueCapacity(), 1024u + 8u + 1024u);
}

TEST(SerializeFields, StringLongerThanAWordCanCountInvalidatesTheBlock) {
    KInstallSerialize s;
    // 65535 ASCII characters make 65535 bytes, the largest count a word can hold. The next string
    // is one byte longer and marks the block invalid.
    s.WriteString(std::wstring(65535, L'x'));
    EXPECT_TRUE(s.IsValid());
    s.WriteString(std::wstring(65536, L'x'));
    EXPECT_FALSE(s.IsValid());
    s.Finish();
    // A report holding an invalid block, here a 70000-byte string, fails to build.
    KInstallReportV3 report;
    auto block = std::make_unique<KInstallSerialize>();
    block->SetBlockType(4);
    block->WriteString(std::wstring(70000, L'y'));
    block->Finish();
    report.AddBlock(std::move(block));
    Bytes message;
    EXPECT_EQ(report.BuildMessage(message), KDirectTally::kReportFailed);
}

// ---- public block ----

TEST(PublicBlock, FieldsInOrder) {
    ClockGuard clock;
    KPublicBlock block;
    // The four texts after the GUID are read as numbers. A leading space is skipped and reading
    // stops at the first non-digit, so " 7x" is 7, "" is 0 and "-2" is FE FF FF FF. The fixed time
    // 0x5F5E1000 is written as the dword 00 10 5E 5F.
    block.Fill(L"00112233445566778899AABBCCDDEEFF", L"3", L" 7x", L"", L"-2");
    const Bytes expected = {
        0x04, 0x00,                                                          // block type 4
        16,   0,    0x00,   0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,        // guid
        0x88, 0x99, 0xAA,   0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 3,    0,    0, 0,  // version 1
        7,    0,    0,      0,                                               // " 7x" reads as 7
        0,    0,    0,      0,                                               // no digits read as 0
        0xFE, 0xFF, 0xFF,   0xFF,                                            // -2
        7,                                                                   // byte 7
        0,    0,                                                             // word 0
        0,    0,    0,      0,                                               // dword 0
        0x00, 0x10, 0x5E,   0x5F,                                            // time
        0,    0,    0,      0,                                               // dword 0
        1,    0,    M('0'),                                                  // string "0"
    };
    EXPECT_EQ(BlockBytes(block), expected);
}

TEST(PublicBlock, MalformedUuidStillFillsTheBlock) {
    ClockGuard clock;
    KPublicBlock block;
    block.Fill(L"not-a-uuid", L"1", L"1", L"1", L"1");
    // The size is 2 for the type, 18 for the GUID field, 16 for four dwords, then a byte, a word,
    // three dwords and the 3-byte string "0", 54 in all.
    ASSERT_EQ(block.Size(), 2u + 18u + 16u + 1u + 2u + 12u + 3u);
    // Bytes 4 to 19 are the GUID bytes after the type word and the length word, and an unparsable
    // text leaves them zero.
    EXPECT_EQ(Bytes(block.Bytes() + 4, block.Bytes() + 20), Bytes(16, 0));
}

// ---- request message ----

TEST(RequestMessage, TwoBlocksTableAndPadding) {
    KInstallReportV3 report;
    report.AddBlock(MakeBlock(4, {0xAB}));                         // 3 bytes
    report.AddBlock(MakeBlock(0x2072, {0x04, 0x03, 0x02, 0x01}));  // 6 bytes
    Bytes message;
    // The hand-made layout below is a 14-byte header, then one 8-byte entry per block giving its
    // offset and size as dwords. The header holds the total-length word, the checksum, the format
    // version, the key tag, the report class and the block-count word. Offsets run 14 + 16 = 30,
    // then 30 + 3 = 33, and each padding byte holds the padding count.
    ASSERT_EQ(report.BuildMessage(message), KDirectTally::kReportOk);

    // 14 header + 16 table + 9 block bytes = 39; 25 bytes after offset 14 -> 7 of padding.
    Bytes plain = {46,   0,                                      // total length
                   0,    0,    0,    0,                          // checksum, filled by SealByHand
                   3,                                            // format version
                   0,    0,    0,    0,                          // key tag
                   1,                                            // report class
                   2,    0,                                      // two blocks
                   30,   0,    0,    0,    3,    0,    0,    0,  // first block at 30, 3 bytes
                   33,   0,    0,    0,    6,    0,    0,    0,  // second block at 33, 6 bytes
                   0x04, 0x00, 0xAB, 0x72, 0x20, 0x04, 0x03, 0x02, 0x01, 7, 7, 7, 7, 7, 7, 7};
    ASSERT_EQ(plain.size(), 46u);
    EXPECT_EQ(message, SealByHand(plain));
}

TEST(RequestMessage, AlignedPlaintextGetsSixteenBytesOfSixteen) {
    KInstallReportV3 report;
    report.AddBlock(MakeBlock(4, {1, 2, 3, 4, 5, 6}));  // 8 + 8 = 16 bytes after offset 14
    Bytes message;
    ASSERT_EQ(report.BuildMessage(message), KDirectTally::kReportOk);
    // With one 8-byte block, 8 table bytes plus 8 block bytes make 16 after offset 14, already a
    // multiple of 16. A whole run of sixteen 16s is therefore added, and the block sits at 14 + 8
    // = 22.
    Bytes plain = {46, 0, 0, 0, 0, 0, 3, 0,    0,    0, 0, 1, 1, 0, 22,
                   0,  0, 0, 8, 0, 0, 0, 0x04, 0x00, 1, 2, 3, 4, 5, 6};
    plain.insert(plain.end(), 16, 16);
    ASSERT_EQ(plain.size(), 46u);
    EXPECT_EQ((plain.size() - 14) % 16, 0u);
    EXPECT_EQ(message, SealByHand(plain));
}

TEST(RequestMessage, IdenticalContentGivesIdenticalMessages) {
    ClockGuard clock;
    Bytes first, second;
    // The same fixed clock and the same input give the same bytes, so building adds nothing random
    // such as a fresh IV.
    for (Bytes* out : {&first, &second}) {
        KInstallReportV3 report;
        auto block = std::make_unique<KPublicBlock>();
        block->Fill(L"00112233445566778899AABBCCDDEEFF", L"3", L"1", L"1", L"12");
        report.AddBlock(std::move(block));
        ASSERT_EQ(report.BuildMessage(*out), KDirectTally::kReportOk);
    }
    EXPECT_EQ(first, second);
}

TEST(RequestMessage, OnlyTheTimeMakesTwoReportsDiffer) {
    Bytes first, second;
    torva::SetClockForTest([]() -> int64_t { return 1000; });
    {
        KInstallReportV3 report;
        auto block = std::make_unique<KPublicBlock>();
        block->Fill(L"", L"1", L"1", L"1", L"1");
        report.AddBlock(std::move(block));
        ASSERT_EQ(report.BuildMessage(first), KDirectTally::kReportOk);
    }
    torva::SetClockForTest([]() -> int64_t { return 1001; });
    {
        KInstallReportV3 report;
        auto block = std::make_unique<KPublicBlock>();
        block->Fill(L"", L"1", L"1", L"1", L"1");
        report.AddBlock(std::move(block));
        ASSERT_EQ(report.BuildMessage(second), KDirectTally::kReportOk);
    }
    torva::SetClockForTest(nullptr);
    // The sizes match because the time is a fixed-width dword. The changed plaintext alters the
    // ciphertext and with it the checksum in bytes 2 to 5.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_NE(first, second);
    // The clear header up to the checksum is the same.
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 2), Bytes(second.begin(), second.begin() + 2));
    EXPECT_EQ(Bytes(first.begin() + 6, first.begin() + 14),
              Bytes(second.begin() + 6, second.begin() + 14));
}

TEST(RequestMessage, NoBlocksBuildsNothing) {
    KInstallReportV3 report;
    // The output starts non-empty to show that a failed build also empties it.
    Bytes message = {1, 2, 3};
    EXPECT_EQ(report.BuildMessage(message), KDirectTally::kReportFailed);
    EXPECT_TRUE(message.empty());
}

TEST(RequestMessage, UnfinishedBlockBuildsNothing) {
    KInstallReportV3 report;
    auto block = std::make_unique<KInstallSerialize>();
    // This block is never given Finish, so building refuses it.
    block->SetBlockType(4);
    block->WriteDword(1);
    report.AddBlock(std::move(block));
    Bytes message;
    EXPECT_EQ(report.BuildMessage(message), KDirectTally::kReportFailed);
}

TEST(RequestMessage, LargestMessageFitsItsWordAndOneMoreByteIsRefused) {
    // One block of s bytes: 14 + 8 + s + padding. s = 65511 gives 1 byte of
    // padding and 65534 bytes in all; s = 65512 would need 16 and 65536.
    {
        KInstallReportV3 report;
        // MakeBlock adds the 2-byte type word, hence the - 2. The message is 14 + 8 + 65511 =
        // 65533 bytes, 65519 of them after offset 14, and 65519 mod 16 = 15 leaves one padding
        // byte. With 65512, the 65520 encrypted bytes are already aligned, so a full 16 more go
        // past what the length word holds.
        report.AddBlock(MakeBlock(4, Bytes(65511 - 2, 0x11)));
        Bytes message;
        ASSERT_EQ(report.BuildMessage(message), KDirectTally::kReportOk);
        EXPECT_EQ(message.size(), 65534u);
        EXPECT_EQ(message[0] | message[1] << 8, 65534);
    }
    {
        KInstallReportV3 report;
        report.AddBlock(MakeBlock(4, Bytes(65512 - 2, 0x11)));
        Bytes message;
        EXPECT_EQ(report.BuildMessage(message), KDirectTally::kReportFailed);
    }
}

TEST(RequestMessage, ReportClassOfTheBaseContainerIsZero) {
    KDirectTally::KInstallReport report;
    report.AddBlock(MakeBlock(4, {1}));
    Bytes message;
    ASSERT_EQ(report.BuildMessage(message), KDirectTally::kReportOk);
    // Byte 11 of the header is the report class: the base container writes 0 where
    // KInstallReportV3 writes 1.
    EXPECT_EQ(message[11], 0);
    EXPECT_EQ(KInstallReportV3().ReportClass(), 1);
}

// ---- response message ----

namespace {

Bytes Response(const std::string& body, int lengthDelta = 0, uint8_t version = 3,
               uint32_t crcXor = 0) {
    // Unlike a request, an answer's CRC-32 covers only the body, with no key, and the body is not
    // encrypted. The 7-byte header is the total-length word, the version byte and the CRC,
    // little-endian.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                     static_cast<uInt>(body.size()))) ^
                         crcXor;
    // lengthDelta can be negative. For the 17-byte body "[common]\nresult=1" the true total is 24,
    // so +1 writes 25 and -1 writes 23.
    const size_t total = 7 + body.size() + lengthDelta;
    Bytes out = {static_cast<uint8_t>(total),
                 static_cast<uint8_t>(total >> 8),
                 version,
                 static_cast<uint8_t>(crc),
                 static_cast<uint8_t>(crc >> 8),
                 static_cast<uint8_t>(crc >> 16),
                 static_cast<uint8_t>(crc >> 24)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace

TEST(ResponseMessage, ValidAnswerGivesItsBody) {
    KInstallReportV3 report;
    std::wstring body;
    ASSERT_TRUE(report.ReadResponse(Response("[common]\r\nresult=1"), &body));
    EXPECT_EQ(body, L"[common]\r\nresult=1");
    // ResponseText keeps the decoded body after ReadResponse.
    EXPECT_EQ(report.ResponseText(), body);
}

TEST(ResponseMessage, BodyEndsAtTheFirstZeroByte) {
    KInstallReportV3 report;
    std::wstring body;
    // The explicit length of 12 keeps the bytes after the zero in the message, and the body stops
    // at the zero.
    ASSERT_TRUE(report.ReadResponse(Response(std::string("[a]\nb=1\0tail", 12)), &body));
    EXPECT_EQ(body, L"[a]\nb=1");
}

TEST(ResponseMessage, Rejections) {
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"nothing", {}},
        {"exactly the 7-byte header", Response("")},
        {"length field one more than received", Response("[common]\nresult=1", +1)},
        {"length field one less than received", Response("[common]\nresult=1", -1)},
        {"version 2", Response("[common]\nresult=1", 0, 2)},
        {"checksum off by one bit", Response("[common]\nresult=1", 0, 3, 1)},
    };
    // Every rejected answer must return false and leave the output string as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KInstallReportV3 report;
        std::wstring body = L"untouched";
        EXPECT_FALSE(report.ReadResponse(c.bytes, &body));
        EXPECT_EQ(body, L"untouched");
    }
    // The same 7-byte header with one body byte is an answer.
    KInstallReportV3 report;
    // A header with no body is refused, but one body byte is enough, and the output pointer may be
    // left out.
    EXPECT_TRUE(report.ReadResponse(Response("x")));
}
