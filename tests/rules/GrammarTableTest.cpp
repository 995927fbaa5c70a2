// The installer's configuration parser against the grammar table that the
// publisher's configuration checker reads (publisher/torvapub/config_grammar.json):
// the expressions it accepts and refuses and their values, the atoi rule of
// integer attributes, and exactly the check kinds and attributes listed there.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "RulesTestSupport.h"
#include "base/StringConv.h"
#include "base/VxJsonDocument.h"
#include "rules/CheckLeafFactory.h"
#include "rules/Expression.h"

namespace {

// SetUp reads the grammar table from the source tree and parses it; Parse returns 1 on success,
// and every test reads its tables from m_doc.
class GrammarTable : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string text = rulestest::ReadSource("publisher/torvapub/config_grammar.json");
        ASSERT_FALSE(text.empty()) << "the grammar table is missing";
        ASSERT_EQ(m_doc.Parse(torva::Utf8ToWide(text)), 1) << "the grammar table is not JSON";
    }

    // Looks up one top-level table of the grammar JSON by name, such as "expression", "integer" or
    // "leaf_modes".
    VxJson::Handle Table(const std::wstring& name) { return m_doc.Member(name); }

    static std::string Narrow(const VxJson::Handle& h) { return torva::WideToUtf8(h.GetString()); }

    VxJson::Document m_doc;
};

// True when the object `h` has the member `name` (reading a missing one would add it).
bool Has(const VxJson::Handle& h, const std::wstring& name) {
    if (h.KindCode() != VxJson::kKindObject)
        return false;
    // Find looks the name up without inserting it, so checking a case leaves the document
    // unchanged.
    return static_cast<const VxJson::ValueObject*>(h.Get())->Find(name) != nullptr;
}

// An element `<leaf mode=... id="1" .../>` with every attribute of `kind` but `omit`.
std::unique_ptr<ICheckLeaf> BuildLeaf(const std::string& mode,
                                      const std::vector<std::string>& attributes,
                                      const std::string& omit) {
    // Every attribute except `omit` gets the value "1"; an empty `omit` matches no listed name, so
    // every attribute is kept.
    TiXmlElement leaf("leaf");
    leaf.SetAttribute("mode", mode.c_str());
    leaf.SetAttribute("id", "1");
    for (const auto& name : attributes)
        if (name != omit)
            leaf.SetAttribute(name.c_str(), "1");
    // The tests below expect null for an unknown mode or a missing required attribute.
    return CreateCheckLeaf(leaf);
}

TEST_F(GrammarTable, ExpressionsAreAcceptedAndEvaluatedAsListed) {
    // Each case has "text", "load" (the expected IsLoadTimeExpression answer) and optionally
    // "value": a number for the expected result, or null when Evaluate01 must fail.
    VxJson::Handle cases = Table(L"expression")[L"cases"];
    // This bound and the `evaluated` bound below stop an empty or truncated table from passing
    // without checking anything.
    ASSERT_GT(cases.Count(), 20u);
    size_t evaluated = 0;
    for (size_t i = 0; i < cases.Count(); ++i) {
        VxJson::Handle c = cases.Item(i);
        const std::wstring text = c[L"text"].GetString();
        SCOPED_TRACE(torva::WideToUtf8(text));
        EXPECT_EQ(IsLoadTimeExpression(text), c[L"load"].GetBool());
        if (!Has(c, L"value"))
            continue;  // not a text of 0 and 1
        VxJson::Handle expected = c[L"value"];
        if (expected.KindCode() == VxJson::kKindNull) {
            int value = -1;
            EXPECT_FALSE(Evaluate01(text, value)) << "the evaluator gave " << value;
            ++evaluated;
        } else if (expected.KindCode() == VxJson::kKindLong) {
            int value = -1;
            ASSERT_TRUE(Evaluate01(text, value));
            EXPECT_EQ(value, expected.GetLong());
            ++evaluated;
        }
    }
    EXPECT_GT(evaluated, 15u);
}

TEST_F(GrammarTable, TheExpressionTokensAreTheEvaluatorsAlphabet) {
    VxJson::Handle e = Table(L"expression");
    const std::wstring tokens = e[L"and"].GetString() + e[L"or"].GetString() +
                                e[L"not"].GetString() + e[L"open"].GetString() +
                                e[L"close"].GetString();
    // The five tokens, joined in and, or, not, open, close order, must spell exactly the
    // evaluator's operators.
    EXPECT_EQ(tokens, L"&|~()");
    EXPECT_EQ(e[L"digits"].GetString(), L"0123456789");
    // The table's run limit must equal the evaluator's kMaxDigitRun.
    EXPECT_EQ(static_cast<size_t>(e[L"max_digit_run"].GetLong()), kMaxDigitRun);
    // Every token alone between two numbers passes the load-time alphabet; anything else does not.
    for (wchar_t c = 0x20; c < 0x7F; ++c) {
        if (c == L'(' || c == L')')
            continue;  // unbalanced alone
        const std::wstring text = std::wstring(L"1") + c + L"2";
        const bool listed = tokens.find(c) != std::wstring::npos;
        const bool digit = c >= L'0' && c <= L'9';
        EXPECT_EQ(IsLoadTimeExpression(text), listed || digit) << "character " << char(c);
    }
}

TEST_F(GrammarTable, IntegerAttributesReadAsListed) {
    VxJson::Handle cases = Table(L"integer")[L"cases"];
    ASSERT_GT(cases.Count(), 5u);
    for (size_t i = 0; i < cases.Count(); ++i) {
        VxJson::Handle c = cases.Item(i);
        const std::string text = Narrow(c[L"text"]);
        // Each case's text must give the same LeadingInt value as the table's "atoi" entry.
        EXPECT_EQ(torva::LeadingInt(std::string_view(text)), c[L"atoi"].GetLong()) << text;
    }
}

TEST_F(GrammarTable, TheFactoryKnowsExactlyTheListedCheckKinds) {
    VxJson::Handle modes = Table(L"leaf_modes");
    const std::vector<CheckLeafKind> kinds = CheckLeafKinds();
    // Equal counts mean the factory has no kind the table lacks; kind i is compared with mode i,
    // so the order must match too.
    ASSERT_EQ(kinds.size(), modes.Count());
    for (size_t i = 0; i < kinds.size(); ++i) {
        VxJson::Handle m = modes.Item(i);
        EXPECT_EQ(kinds[i].strMode, Narrow(m[L"mode"])) << "kind " << i;
        VxJson::Handle attributes = m[L"attributes"];
        std::vector<std::string> listed;
        for (size_t k = 0; k < attributes.Count(); ++k)
            listed.push_back(Narrow(attributes.Item(k).Item(0)));
        EXPECT_EQ(kinds[i].attributes, listed) << kinds[i].strMode;
    }
}

TEST_F(GrammarTable, EachKindBuildsWithItsAttributesAndNotWithoutOne) {
    VxJson::Handle modes = Table(L"leaf_modes");
    for (size_t i = 0; i < modes.Count(); ++i) {
        VxJson::Handle m = modes.Item(i);
        const std::string mode = Narrow(m[L"mode"]);
        std::vector<std::string> attributes;
        for (size_t k = 0; k < m[L"attributes"].Count(); ++k)
            attributes.push_back(Narrow(m[L"attributes"].Item(k).Item(0)));
        SCOPED_TRACE(mode);
        // A kind must build with all its attributes, also with its mode name in upper case, and
        // must fail when any single attribute is left out.
        EXPECT_NE(BuildLeaf(mode, attributes, ""), nullptr);
        // Mode names compare without case.
        std::string upper = mode;
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        EXPECT_NE(BuildLeaf(upper, attributes, ""), nullptr);
        for (const auto& missing : attributes)
            EXPECT_EQ(BuildLeaf(mode, attributes, missing), nullptr) << "without " << missing;
    }
    // A mode that is not in the table gives no leaf.
    EXPECT_EQ(BuildLeaf("notakind", {}, ""), nullptr);
}

}  // namespace
