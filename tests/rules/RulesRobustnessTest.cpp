// Randomised inputs with a fixed seed: every call must end in one of its
// documented results and the process must survive. Well-formed expressions are
// also checked against a plain precedence evaluator.

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "RulesTestSupport.h"
#include "base/DeploySettings.h"
#include "rules/ConfigCodes.h"
#include "rules/ConfigDecoding.h"
#include "rules/Expression.h"
#include "rules/KInstallConfigMgr.h"
#include "rules/RsaPublic.h"

namespace {

// Codes a load of damaged input may give; any other code fails the test.
const std::set<int32_t> kLoadCodes = {configcode::kOk, configcode::kBadDocument,
                                      configcode::kDecodedEmpty};
// Codes EvaluateCondition may give on any input.
const std::set<int32_t> kConditionCodes = {configcode::kOk, configcode::kConditionFalse,
                                           configcode::kNotLoaded, configcode::kMalformed,
                                           configcode::kBadCharacter};
// 64 Base64 symbols plus '='; Mutate draws from all 65, while RandomBase64AndBlocks uses only the
// first 64.
const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

// Applies 1 to 4 random edits: overwrite a character, erase up to 8, insert up to 8 copies of one
// character, truncate, copy a slice of up to 64 characters elsewhere, or flip one bit. With
// base64Only, new characters come from the Base64 alphabet. The loop stops once text is empty,
// because every edit picks a position in it.
std::string Mutate(std::string text, std::mt19937& rng, bool base64Only) {
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    auto randomChar = [&]() {
        return base64Only ? kBase64Alphabet[pick(sizeof(kBase64Alphabet) - 1)]
                          : static_cast<char>(pick(256));
    };
    const int edits = 1 + static_cast<int>(pick(4));
    for (int e = 0; e < edits && !text.empty(); ++e) {
        switch (pick(6)) {
            case 0:
                text[pick(text.size())] = randomChar();
                break;
            case 1:
                text.erase(pick(text.size()), 1 + pick(8));
                break;
            case 2:
                text.insert(pick(text.size()), 1 + pick(8), randomChar());
                break;
            case 3:
                // pick returns less than the size, so this always shortens the text.
                text.resize(pick(text.size()));
                break;
            case 4: {
                const size_t at = pick(text.size());
                text.insert(pick(text.size()), text.substr(at, 1 + pick(64)));
                break;
            }
            default:
                text[pick(text.size())] ^= static_cast<char>(1 << pick(8));
                break;
        }
    }
    return text;
}

TEST(Robustness, MutatedSignedBodies) {
    const std::string body = rulestest::ReadGenerated("sample.body");
    ASSERT_FALSE(body.empty());
    // The fixed seed gives the same 600 mutations on every run; even iterations insert only Base64
    // characters.
    std::mt19937 rng(20261213);
    int loaded = 0;
    for (int i = 0; i < 600; ++i) {
        const std::string mutated = Mutate(body, rng, i % 2 == 0);
        KInstallConfigMgr mgr;
        const int32_t code = mgr.LoadFromBody(mutated, 0);
        ASSERT_TRUE(kLoadCodes.count(code)) << "iteration " << i << " code " << code;
        if (code == configcode::kOk)
            ++loaded;
    }
    // Whole-block damage is the common case; nothing more to assert about the mix.
    RecordProperty("loaded", loaded);
}

TEST(Robustness, RandomBase64AndBlocks) {
    const deploy::RsaPublicKey key = deploy::ConfigKey(0);
    RsaPublic rsa;
    ASSERT_TRUE(rsa.Init(key.modulus, key.modulusSize, key.exponent));
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        // Only a nonzero multiple of 4 characters decodes, at 3 bytes per 4: 8 characters give 6
        // bytes, 7 give none. No '=' is drawn, so padding never shortens the result.
        const size_t length = std::uniform_int_distribution<size_t>(0, 700)(rng);
        std::string text(length, 'A');
        for (char& c : text) c = kBase64Alphabet[rng() % 64];
        const std::string decoded = Base64Decode(text);
        ASSERT_EQ(decoded.size(), length % 4 == 0 && length >= 4 ? length / 4 * 3 : 0u);
        // One to three random 128-byte blocks.
        std::string cipher(128 * (1 + i % 3), '\0');
        for (char& c : cipher) c = static_cast<char>(rng());
        // Random blocks practically never unpad; what matters is that it returns.
        DecryptBlocks(cipher, rsa);
    }
}

TEST(Robustness, MutatedDocuments) {
    const std::string xml = rulestest::ReadSource("tools/config_service/configs/240.xml");
    ASSERT_FALSE(xml.empty());
    std::mt19937 rng(42);
    // Mutated plain XML must load or be refused as a bad document; a loaded one must have valid
    // nodes, and every tryno condition must evaluate to a listed code.
    for (int i = 0; i < 3000; ++i) {
        const std::string mutated = Mutate(xml, rng, false);
        KInstallConfigMgr mgr;
        const int32_t code = mgr.LoadFromText(mutated);
        ASSERT_TRUE(code == configcode::kOk || code == configcode::kBadDocument)
            << "iteration " << i;
        if (code != configcode::kOk)
            continue;
        ASSERT_NE(mgr.CompanyNode(), nullptr);
        ASSERT_TRUE(mgr.CompanyNode()->IsValid());
        for (const auto& [id, node] : mgr.CompanyNode()->m_trynos) {
            ASSERT_TRUE(node->IsValid());
            ASSERT_TRUE(kConditionCodes.count(mgr.EvaluateCondition(node->m_strCondition)));
        }
        // kNoConditionItem is also accepted, for item indexes the document lacks.
        for (int item = 0; item < 4; ++item) {
            const int32_t c = mgr.EvaluateConditionItem(item);
            ASSERT_TRUE(c == configcode::kNoConditionItem || kConditionCodes.count(c));
        }
    }
}

TEST(Robustness, RandomConditionExpressions) {
    KInstallConfigMgr mgr;
    ASSERT_EQ(mgr.LoadFromText(rulestest::ReadSource("tools/config_service/configs/240.xml")),
              configcode::kOk);
    // Operators, digits, a space, a letter and a byte above 0x7F, so invalid texts come up as well
    // as valid ones.
    const char alphabet[] = "&|~()0123456789 a\x80";
    std::mt19937 rng(99);
    for (int i = 0; i < 3000; ++i) {
        // Every 50th text is up to 4000 characters long, the others up to 40.
        const size_t length =
            std::uniform_int_distribution<size_t>(0, i % 50 == 0 ? 4000 : 40)(rng);
        std::string text(length, '1');
        for (char& c : text) c = alphabet[rng() % (sizeof(alphabet) - 1)];
        ASSERT_TRUE(kConditionCodes.count(mgr.EvaluateCondition(text))) << text;
    }
}

TEST(Robustness, RandomReducedTexts) {
    const wchar_t alphabet[] = L"01&|~()";
    std::mt19937 rng(5);
    for (int i = 0; i < 20000; ++i) {
        const size_t length = std::uniform_int_distribution<size_t>(0, 30)(rng);
        std::wstring text(length, L'0');
        for (wchar_t& c : text) c = alphabet[rng() % 7];
        // Evaluate01 may refuse a text; when it accepts one, value must have been set to 0 or 1.
        int value = -1;
        if (Evaluate01(text, value)) {
            ASSERT_TRUE(value == 0 || value == 1) << i;
        }
    }
}

// ---- well-formed expressions against a reference evaluator ----

struct Generated {
    // An expression text and the value it must evaluate to.
    std::wstring text;
    int value;
};

// expr := term ("|" term)*, term := factor ("&" factor)*, factor := "~"* (bit | "(" expr ")")
Generated GenerateExpr(std::mt19937& rng, int depth);

// Puts zero to two '~' in front, each flipping the value; with depth left, one time in three it
// uses a parenthesised subexpression, otherwise a single bit. Two nots over "1" give "~~1" with
// value 1.
Generated GenerateFactor(std::mt19937& rng, int depth) {
    Generated g;
    const int nots = static_cast<int>(rng() % 3);
    if (depth > 0 && rng() % 3 == 0) {
        const Generated inner = GenerateExpr(rng, depth - 1);
        g = {L"(" + inner.text + L")", inner.value};
    } else {
        const int bit = static_cast<int>(rng() % 2);
        g = {bit ? L"1" : L"0", bit};
    }
    for (int i = 0; i < nots; ++i) {
        g.text = L"~" + g.text;
        g.value = !g.value;
    }
    return g;
}

// Adds another factor with chance 1/3 each time, so the value is the AND of all its factors.
Generated GenerateTerm(std::mt19937& rng, int depth) {
    Generated g = GenerateFactor(rng, depth);
    while (rng() % 3 == 0) {
        const Generated next = GenerateFactor(rng, depth);
        g = {g.text + L"&" + next.text, g.value && next.value};
    }
    return g;
}

// Each term already holds its whole '&' chain, so the value follows & binding tighter than |:
// 1|0&0 is 1, not the 0 that (1|0)&0 would give.
Generated GenerateExpr(std::mt19937& rng, int depth) {
    Generated g = GenerateTerm(rng, depth);
    while (rng() % 3 == 0) {
        const Generated next = GenerateTerm(rng, depth);
        g = {g.text + L"|" + next.text, g.value || next.value};
    }
    return g;
}

TEST(Robustness, WellFormedExpressionsFollowPrecedence) {
    std::mt19937 rng(1234);
    for (int i = 0; i < 5000; ++i) {
        // Depth 4 limits parenthesis nesting to four levels.
        const Generated g = GenerateExpr(rng, 4);
        int value = -1;
        ASSERT_TRUE(Evaluate01(g.text, value)) << std::string(g.text.begin(), g.text.end());
        ASSERT_EQ(value, g.value) << std::string(g.text.begin(), g.text.end());
    }
}

}  // namespace
