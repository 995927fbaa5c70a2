#include <gtest/gtest.h>

#include <sstream>

#include "RulesTestSupport.h"
#include "base/DeploySettings.h"
#include "rules/ConfigDecoding.h"
#include "rules/RsaPublic.h"

namespace {

struct Base64Case {
    const char* text;
    std::string expected;
};

class Base64Table : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Table, Decodes) {
    EXPECT_EQ(Base64Decode(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Base64Table,
    ::testing::Values(Base64Case{"", ""}, Base64Case{"QQ==", "A"}, Base64Case{"QUI=", "AB"},
                      Base64Case{"QUJD", "ABC"}, Base64Case{"QUJDRA==", "ABCD"},
                      Base64Case{"////", "\xff\xff\xff"}, Base64Case{"++++", "\xfb\xef\xbe"},
                      Base64Case{"AAAA", std::string(3, '\0')},
                      Base64Case{"QUJ", ""},       // shorter than 4
                      Base64Case{"QUJDR", ""},     // not a multiple of 4
                      Base64Case{"QUJDRA=", ""},   // not a multiple of 4
                      Base64Case{"Q===", ""},      // three pads
                      Base64Case{"====", ""},      // only pads
                      Base64Case{"QU=D", ""},      // pad before data
                      Base64Case{"QQ==QUJD", ""},  // pad in an inner group
                      Base64Case{"QU J", ""},      // white space
                      Base64Case{"QUJ\n", ""},     // line break
                      Base64Case{"QU-_", ""}));    // URL alphabet is not accepted

// 0x00 0x01, `ff` bytes 0xFF, 0x00, data: one block of `size` bytes.
std::string Padded(size_t size, size_t ff, const std::string& data, uint8_t type = 1) {
    std::string block;
    block += '\0';
    block += static_cast<char>(type);
    block.append(ff, '\xff');
    block += '\0';
    block += data;
    block.resize(size, 'z');
    return block;
}

bool Unpad(const std::string& block, std::string& data) {
    return UnpadType1(reinterpret_cast<const uint8_t*>(block.data()), block.size(), data);
}

TEST(UnpadType1, AcceptsTheTypeOneForm) {
    std::string data;
    ASSERT_TRUE(Unpad(Padded(20, 8, "abcdefghi"), data));
    EXPECT_EQ(data, "abcdefghi");
    ASSERT_TRUE(Unpad(Padded(11, 8, ""), data));
    EXPECT_EQ(data, "") << "a block may carry no data";
    ASSERT_TRUE(Unpad(Padded(128, 8, std::string(117, 'x')), data));
    EXPECT_EQ(data, std::string(117, 'x'));
}

TEST(UnpadType1, RefusesOtherForms) {
    std::string data = "kept";
    EXPECT_FALSE(Unpad(Padded(20, 7, "abcdefghij"), data)) << "seven 0xFF";
    EXPECT_FALSE(Unpad(Padded(20, 8, "abcdefghi", 2), data)) << "type 2";
    std::string block = Padded(20, 8, "abcdefghi");
    block[0] = 1;
    EXPECT_FALSE(Unpad(block, data)) << "first byte not zero";
    EXPECT_FALSE(Unpad(std::string("\x00\x01", 2) + std::string(18, '\xff'), data))
        << "no separator";
    block = Padded(20, 8, "abcdefghi");
    block[5] = 'q';
    EXPECT_FALSE(Unpad(block, data)) << "padding interrupted";
    EXPECT_FALSE(Unpad(std::string("\x00\x01", 2), data)) << "too short";
    EXPECT_EQ(data, "kept");
}

// The openssl-signed blocks of the first vector key.
struct SignedBlocks {
    std::string modulus;
    uint32_t exponent = 0;
    std::vector<std::pair<std::string, std::string>> blocks;  // data, cipher
};

SignedBlocks LoadSigned() {
    SignedBlocks out;
    std::istringstream in(rulestest::ReadSource("tests/rules/data/rsa_vectors.txt"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind, a, b, c;
        fields >> kind;
        if (kind == "key") {
            if (!out.modulus.empty())
                break;
            fields >> a >> out.exponent >> c;
            out.modulus = rulestest::FromHex(c);
        } else if (kind == "signed") {
            fields >> a >> b;
            out.blocks.emplace_back(rulestest::FromHex(a), rulestest::FromHex(b));
        }
    }
    return out;
}

class DecryptBlocksTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_signed = LoadSigned();
        ASSERT_EQ(m_signed.blocks.size(), 3u);
        ASSERT_TRUE(m_rsa.Init(reinterpret_cast<const uint8_t*>(m_signed.modulus.data()),
                               m_signed.modulus.size(), m_signed.exponent));
    }
    SignedBlocks m_signed;
    RsaPublic m_rsa;
};

TEST_F(DecryptBlocksTest, ConcatenatesTheDataOfAllBlocks) {
    std::string cipher, expected;
    for (const auto& [data, block] : m_signed.blocks) {
        cipher += block;
        expected += data;
    }
    EXPECT_EQ(DecryptBlocks(cipher, m_rsa), expected);
}

TEST_F(DecryptBlocksTest, ABadBlockStopsButEarlierBlocksStand) {
    const auto& b = m_signed.blocks;
    std::string tampered = b[1].second;
    tampered[40] ^= 0x01;
    EXPECT_EQ(DecryptBlocks(b[0].second + tampered + b[2].second, m_rsa), b[0].first);
    std::string first = b[0].second;
    first[127] ^= 0x80;
    EXPECT_EQ(DecryptBlocks(first + b[1].second, m_rsa), "");
    EXPECT_EQ(DecryptBlocks(b[0].second + std::string(128, '\xff'), m_rsa), b[0].first)
        << "a block above the modulus stops the work";
}

TEST_F(DecryptBlocksTest, NothingUnlessWholeBlocks) {
    const std::string one = m_signed.blocks[0].second;
    EXPECT_EQ(DecryptBlocks(one + "x", m_rsa), "");
    EXPECT_EQ(DecryptBlocks(one.substr(0, 127), m_rsa), "");
    EXPECT_EQ(DecryptBlocks("", m_rsa), "");
    // Four Base64 characters are three bytes: not a block.
    EXPECT_EQ(DecodeConfigBody("QUJD", m_rsa), "");
}

TEST(DecodeConfigBody, SampleSignedWithTheBuildKeyDecodesToItsText) {
    const std::string body = rulestest::ReadGenerated("sample.body");
    const std::string xml = rulestest::ReadSource("tools/config_service/configs/240.xml");
    ASSERT_FALSE(body.empty());
    ASSERT_FALSE(xml.empty());
    RsaPublic rsa;
    const deploy::RsaPublicKey key = deploy::ConfigKey(0);
    ASSERT_TRUE(rsa.Init(key.modulus, key.modulusSize, key.exponent));
    EXPECT_EQ(DecodeConfigBody(body, rsa), xml);

    RsaPublic other;
    const deploy::RsaPublicKey key1 = deploy::ConfigKey(1);
    ASSERT_TRUE(other.Init(key1.modulus, key1.modulusSize, key1.exponent));
    EXPECT_EQ(DecodeConfigBody(body, other), "") << "the other variant's key";
}

}  // namespace
