/*
 * Checks KMD5 and Crc32 against known digests. Each MD5 vector is hashed three ways: as text, as a
 * byte range, and one byte at a time through Start, Update and Finish. Each result is rendered by
 * both hex helpers. A file's digest is compared with the in-memory digest of the same bytes, and a
 * missing file must give nullptr or empty text. The CRC test also feeds the CRC of a first part
 * back in as the seed for the rest.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/TestEnv.h"
#include "base/Crc32.h"
#include "base/KMD5.h"

namespace {

// RFC 1321, appendix A.5.
TEST(Md5, RfcTestSuite) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, hex] : vectors) {
        EXPECT_EQ(KMD5::ToLowerHex(KMD5::DigestText(text).data()), hex) << text;
        std::string upper = hex;
        // Uppercases the expected hex. The cast to unsigned char keeps toupper's argument in range
        // for any char.
        for (auto& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(KMD5::ToUpperHex(KMD5::DigestBytes(text.data(), text.size()).data()), upper);
        // Fed one byte at a time, the digest is the same.
        KMD5 pieces;
        pieces.Start();
        // For the empty text this loop never runs, so Finish alone must give the empty-input
        // digest.
        for (char c : text) pieces.Update(&c, 1);
        EXPECT_EQ(KMD5::ToLowerHex(pieces.Finish()), hex) << text;
    }
}

TEST(Md5, FileDigestMatchesBytesAcrossReadPieces) {
    const std::wstring dir = testenv::MakeScratchDir(L"md5");
    // Larger than one read piece, and not a multiple of it.
    std::string content(600 * 1024 + 77, '\0');
    // Each byte is i*131+7 truncated to char, so the content is not constant and reading pieces in
    // the wrong order would change the digest.
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 131 + 7);
    ASSERT_TRUE(testenv::WriteFileBytes(dir + L"\\blob.bin", content));
    KMD5 md5;
    const uint8_t* digest = md5.DigestFile(dir + L"\\blob.bin");
    ASSERT_NE(digest, nullptr);
    EXPECT_EQ(KMD5::ToUpperHex(digest),
              KMD5::ToUpperHex(KMD5::DigestBytes(content.data(), content.size()).data()));
    // Md5FileUpperHex must agree with DigestFile's result rendered in uppercase.
    EXPECT_EQ(Md5FileUpperHex(dir + L"\\blob.bin"), KMD5::ToUpperHex(digest));

    ASSERT_TRUE(testenv::WriteFileBytes(dir + L"\\empty.bin", ""));
    // The same KMD5 object hashes a second, empty file and must give the empty-input digest, so
    // nothing carries over from the earlier file.
    EXPECT_EQ(KMD5::ToLowerHex(md5.DigestFile(dir + L"\\empty.bin")),
              "d41d8cd98f00b204e9800998ecf8427e");
    testenv::RemoveTree(dir);
}

TEST(Md5, MissingFileGivesNothing) {
    KMD5 md5;
    EXPECT_EQ(md5.DigestFile(L"C:\\no\\such\\file.bin"), nullptr);
    EXPECT_EQ(Md5FileUpperHex(L"C:\\no\\such\\file.bin"), "");
}

TEST(Crc32Test, CheckValueChainingAndNull) {
    const std::string check = "123456789";
    EXPECT_EQ(Crc32(0, check.data(), check.size()), 0xCBF43926u);
    const std::string whole = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(Crc32(0, whole.data(), whole.size()), 0x414FA339u);
    // Every cut from 0 to the full length, both ends included, splits the text in two. The CRC of
    // the first part seeds the CRC of the rest, and each split must give the whole-text value.
    for (size_t cut = 0; cut <= whole.size(); ++cut)
        EXPECT_EQ(Crc32(Crc32(0, whole.data(), cut), whole.data() + cut, whole.size() - cut),
                  0x414FA339u);
    // A null pointer with a nonzero length gives 0 from a zero seed, the same as an empty buffer.
    EXPECT_EQ(Crc32(0, nullptr, 10), 0u);
    EXPECT_EQ(Crc32(0, "", 0), 0u);
}

}  // namespace
