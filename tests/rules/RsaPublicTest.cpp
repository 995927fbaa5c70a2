// The public-key operation against answers computed by the openssl tool
// (tests/rules/data/rsa_vectors.txt, made by tools/config_service/make_rsa_vectors.py).

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "RulesTestSupport.h"
#include "rules/ConfigDecoding.h"
#include "rules/RsaPublic.h"

namespace {

// One test vector: for "raw", input is a block and output its public-key result; for "signed",
// input is the data and output the signature block openssl made.
struct Vector {
    std::string kind;  // "raw" or "signed"
    std::string input, output;
};
struct KeyVectors {
    std::string name;
    uint32_t exponent = 0;
    std::string modulus;
    std::vector<Vector> vectors;
};

// Parses the vector file line by line: a "key" line starts a new key with name, exponent and hex
// modulus, and later raw or signed lines attach to the last key. Lines of other kinds, and vector
// lines before any key, are skipped.
std::vector<KeyVectors> LoadVectors() {
    std::vector<KeyVectors> keys;
    std::istringstream in(rulestest::ReadSource("tests/rules/data/rsa_vectors.txt"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "key") {
            KeyVectors key;
            std::string modulus;
            fields >> key.name >> key.exponent >> modulus;
            key.modulus = rulestest::FromHex(modulus);
            keys.push_back(key);
        } else if ((kind == "raw" || kind == "signed") && !keys.empty()) {
            std::string a, b;
            fields >> a >> b;
            keys.back().vectors.push_back({kind, rulestest::FromHex(a), rulestest::FromHex(b)});
        }
    }
    return keys;
}

// Views a string's bytes as uint8_t for the RsaPublic calls without copying.
const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

}  // namespace

TEST(RsaPublic, MatchesOpensslOnEveryVector) {
    const auto keys = LoadVectors();
    // The file must hold exactly two keys, each with a 128-byte modulus and at least nine vectors.
    ASSERT_EQ(keys.size(), 2u) << "vector file missing or damaged";
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        ASSERT_EQ(key.modulus.size(), 128u);
        RsaPublic rsa;
        ASSERT_TRUE(rsa.Init(Bytes(key.modulus), key.modulus.size(), key.exponent));
        EXPECT_EQ(rsa.BlockSize(), 128u);
        ASSERT_GE(key.vectors.size(), 9u);
        for (const auto& v : key.vectors) {
            if (v.kind == "raw") {
                std::string out(128, '\0');
                // Apply writes one block the size of the modulus, so the output buffer is 128
                // bytes.
                ASSERT_TRUE(rsa.Apply(Bytes(v.input), reinterpret_cast<uint8_t*>(&out[0])));
                EXPECT_EQ(out, v.output);
            } else {
                // A block signed by openssl decrypts and unpads to its data.
                std::string data;
                EXPECT_EQ(DecryptBlocks(v.output, rsa), v.input);
            }
        }
    }
}

TEST(RsaPublic, RefusesBlocksNotBelowTheModulus) {
    const auto keys = LoadVectors();
    ASSERT_FALSE(keys.empty());
    RsaPublic rsa;
    ASSERT_TRUE(rsa.Init(Bytes(keys[0].modulus), 128, keys[0].exponent));
    uint8_t out[128];
    // Neither n itself nor all 0xff bytes, which is not below any 128-byte modulus, may be
    // accepted, since the operation takes only values below n.
    EXPECT_FALSE(rsa.Apply(Bytes(keys[0].modulus), out));  // n itself
    const std::string ones(128, '\xff');
    EXPECT_FALSE(rsa.Apply(Bytes(ones), out));
}

TEST(RsaPublic, RefusesUnusableKeys) {
    // All 0x12 bytes give an even modulus; setting the last byte to 0x13 makes it odd, so the
    // later refusals come from exponent 0, length 127, a null pointer and modulus 1.
    std::string modulus(128, '\x12');
    RsaPublic rsa;
    EXPECT_FALSE(rsa.Init(Bytes(modulus), 128, 65537)) << "even modulus";
    modulus.back() = '\x13';
    EXPECT_FALSE(rsa.Init(Bytes(modulus), 128, 0)) << "exponent 0";
    EXPECT_FALSE(rsa.Init(Bytes(modulus), 127, 65537)) << "not whole words";
    EXPECT_FALSE(rsa.Init(nullptr, 128, 65537));
    const std::string one(128 - 1, '\0');
    EXPECT_FALSE(rsa.Init(Bytes(one + '\x01'), 128, 3)) << "modulus 1";
    // After only failed Init calls there is no key: the block size is 0 and Apply refuses, until a
    // valid Init succeeds.
    EXPECT_EQ(rsa.BlockSize(), 0u);
    uint8_t out[128];
    EXPECT_FALSE(rsa.Apply(Bytes(modulus), out)) << "no key";
    EXPECT_TRUE(rsa.Init(Bytes(modulus), 128, 65537));
}
