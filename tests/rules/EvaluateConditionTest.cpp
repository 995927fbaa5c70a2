// Conditions over check items: reduction to "0"/"1", the result codes, and
// how check items with leaves are looked up.

#include <gtest/gtest.h>

#include "RulesTestSupport.h"
#include "rules/ConfigCodes.h"
#include "rules/KInstallConfigMgr.h"

namespace {

using rulestest::CountingLeaf;

// Tests KInstallConfigMgr::EvaluateCondition and EvaluateConditionItem over a minimal loaded
// document whose condition section holds item 1 = "5" and item 2 = "~5". A condition names check
// items by id. Each check item's value expression is rebuilt from the answers of its leaves and
// reduced to 0 or 1. The fixture adds check items to the manager's check parser with counting
// leaves, then checks both the result code and how many times each leaf ran. A missing item, or
// one whose value cannot be built or reduced, does not make a condition false.
const char kEmptyConfig[] =
    R"(<root><check/><install><company id="240" version="1"><tryno id="12" version="1">)"
    R"(<dlfile url="u" moduletype="exe" path="p" downloadtype="http"/></tryno></company></install>)"
    R"(<condition><item id="1" expression="5"/><item id="2" expression="~5"/></condition></root>)";

class EvaluateConditionTest : public ::testing::Test {
protected:
    // Every fixture test starts from a loaded document, because an unloaded manager answers
    // kNotLoaded to any condition.
    void SetUp() override { ASSERT_EQ(m_mgr.LoadFromText(kEmptyConfig), configcode::kOk); }

    // Check item `id` with the given value and leaves (id, answer); the
    // leaves count their runs in m_calls[leafIndex].
    void AddItem(int32_t id, const std::wstring& value,
                 std::initializer_list<std::pair<int32_t, bool>> leaves) {
        auto item = std::make_unique<KCheckItem>(id, L"test", value);
        // Each leaf takes the next m_calls slot in the order it was added across all items of a
        // test, so only 16 leaves fit in one test.
        for (const auto& [leafId, answer] : leaves)
            item->AddLeaf(std::make_unique<CountingLeaf>(leafId, answer, &m_calls[m_nLeaves++]));
        // The parser takes ownership of the item; the fixture keeps only the leaves' counters.
        m_mgr.CheckParser()->AddItem(std::move(item));
    }

    KInstallConfigMgr m_mgr;
    int m_calls[16] = {};
    int m_nLeaves = 0;
};

TEST(EvaluateConditionUnloaded, NeedsALoadedConfiguration) {
    KInstallConfigMgr mgr;
    // With nothing loaded there are no condition items either, so item lookups answer
    // kNoConditionItem.
    EXPECT_EQ(mgr.EvaluateCondition(""), configcode::kNotLoaded);
    EXPECT_EQ(mgr.EvaluateCondition("1"), configcode::kNotLoaded);
    EXPECT_EQ(mgr.EvaluateConditionItem(1), configcode::kNoConditionItem);
}

TEST_F(EvaluateConditionTest, ResultCodes) {
    EXPECT_EQ(m_mgr.EvaluateCondition(nullptr), configcode::kNotLoaded);
    EXPECT_EQ(m_mgr.EvaluateCondition(""), configcode::kOk);
    // A space is outside the alphabet, so this is a bad character rather than a malformed
    // expression.
    EXPECT_EQ(m_mgr.EvaluateCondition("1 & 2"), configcode::kBadCharacter);
    EXPECT_EQ(m_mgr.EvaluateCondition("1&(2"), configcode::kMalformed);
    EXPECT_EQ(m_mgr.EvaluateCondition("a"), configcode::kBadCharacter);
    EXPECT_EQ(m_mgr.EvaluateCondition("1&"), configcode::kMalformed);
    EXPECT_EQ(m_mgr.EvaluateCondition("()"), configcode::kMalformed);
    EXPECT_EQ(m_mgr.EvaluateCondition("~"), configcode::kMalformed) << "nothing left to evaluate";
    EXPECT_EQ(m_mgr.EvaluateCondition("9"), configcode::kOk);
    EXPECT_EQ(m_mgr.EvaluateCondition("~9"), configcode::kOk) << "a missing item is satisfied";
}

TEST_F(EvaluateConditionTest, DigitRunsLongerThan32AreMalformed) {
    // 33 digits is one more than the 32 allowed; the limit holds for every run, so a 40-digit
    // second operand is refused as well.
    EXPECT_EQ(m_mgr.EvaluateCondition(std::string(33, '1')), configcode::kMalformed);
    EXPECT_EQ(m_mgr.EvaluateCondition("1&" + std::string(40, '0')), configcode::kMalformed);
    EXPECT_EQ(m_mgr.EvaluateCondition(std::string(32, '1')), configcode::kOk);
}

TEST_F(EvaluateConditionTest, ItemOverTwoLeavesRunsBothEachTime) {
    AddItem(5, L"1&2", {{1, true}, {2, false}});
    // Item 5's value "1&2" with answers 1 and 0 becomes "1&0", which is 0, so "5" is false and
    // "~5" holds; each evaluation reruns both leaves, hence two runs each.
    EXPECT_EQ(m_mgr.EvaluateCondition("5"), configcode::kConditionFalse);
    EXPECT_EQ(m_mgr.EvaluateCondition("~5"), configcode::kOk);
    EXPECT_EQ(m_calls[0], 2);
    EXPECT_EQ(m_calls[1], 2);
    // Through the condition items of the document.
    EXPECT_EQ(m_mgr.EvaluateConditionItem(1), configcode::kConditionFalse);
    EXPECT_EQ(m_mgr.EvaluateConditionItem(2), configcode::kOk);
    EXPECT_EQ(m_mgr.EvaluateConditionItem(3), configcode::kNoConditionItem);
}

TEST_F(EvaluateConditionTest, ItemNamingAMissingLeafCountsAsNotFound) {
    AddItem(5, L"1&3", {{1, true}});
    EXPECT_EQ(m_mgr.EvaluateCondition("5"), configcode::kOk);  // "1&" fails
    EXPECT_EQ(m_mgr.EvaluateCondition("~5"), configcode::kOk);
    // Leaf 1 ran on both evaluations even though the item's value could not be reduced.
    EXPECT_EQ(m_calls[0], 2);
}

TEST_F(EvaluateConditionTest, TwoLeavesOfOneIdGiveTwoDigits) {
    AddItem(5, L"7", {{7, false}, {7, false}});
    // Both leaves with id 7 answer, and each leaf runs exactly once.
    EXPECT_EQ(m_mgr.EvaluateCondition("5"), configcode::kOk);  // "00" fails
    EXPECT_EQ(m_calls[0], 1);
    EXPECT_EQ(m_calls[1], 1);
}

TEST_F(EvaluateConditionTest, SecondItemOfAnIdAnswersWhenTheFirstCannot) {
    AddItem(4, L"1&", {{1, true}});
    AddItem(4, L"1", {{1, false}});
    int32_t value = 9;
    // The first item's "1&" is malformed, so the lookup moves on to the second item, whose "1"
    // answered false gives 0.
    ASSERT_TRUE(m_mgr.CheckParser()->CheckItemById(4, value));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(m_mgr.EvaluateCondition("4"), configcode::kConditionFalse);
}

TEST_F(EvaluateConditionTest, AValueThatCannotBeBuiltEndsTheLookup) {
    AddItem(6, L"1 ", {{1, false}});  // not reduced: the lookup stops here
    AddItem(6, L"1", {{1, false}});
    int32_t value = 9;
    // The lookup fails outright, and the condition "6" is then treated like a missing item and
    // passes.
    EXPECT_FALSE(m_mgr.CheckParser()->CheckItemById(6, value));
    EXPECT_EQ(m_mgr.EvaluateCondition("6"), configcode::kOk);
    EXPECT_EQ(m_calls[1], 0) << "the second item is never asked";
}

TEST_F(EvaluateConditionTest, NegationAppliesToTheNextReferenceOnly) {
    AddItem(3, L"1", {{1, false}});
    AddItem(4, L"1", {{1, true}});
    AddItem(8, L"1", {{1, false}});
    EXPECT_EQ(m_mgr.EvaluateCondition("~(3|4)"), configcode::kOk) << "read as (~3|4)";
    EXPECT_EQ(m_mgr.EvaluateCondition("~(3|8)"), configcode::kOk) << "read as (~3|8)";
    // 4 is true, so ~4 is 0, and 8 is 0, so (~4|8) is 0.
    EXPECT_EQ(m_mgr.EvaluateCondition("~(4|8)"), configcode::kConditionFalse) << "(~4|8)";
    EXPECT_EQ(m_mgr.EvaluateCondition("~~4"), configcode::kConditionFalse) << "read as ~4";
    EXPECT_EQ(m_mgr.EvaluateCondition("4~"), configcode::kOk) << "a trailing ~ does nothing";
    EXPECT_EQ(m_mgr.EvaluateCondition("~9&4"), configcode::kOk) << "~ on a missing item is dropped";
    // With 3=0, 4=1 and 8=0, reading & tighter than | gives 0|(1&0) = 0.
    EXPECT_EQ(m_mgr.EvaluateCondition("3|4&8"), configcode::kConditionFalse);
    // (0|1)&~0 is 1&1.
    EXPECT_EQ(m_mgr.EvaluateCondition("(3|4)&~8"), configcode::kOk);
    EXPECT_EQ(m_mgr.EvaluateCondition("4)&3"), configcode::kMalformed) << "unbalanced";
    // Only the "4" before the first ")" counts, and item 4 is true.
    EXPECT_EQ(m_mgr.EvaluateCondition("4)&(3"), configcode::kOk) << "stops at the first )";
}

TEST_F(EvaluateConditionTest, LeavesRunInTextOrderUpToABadCharacter) {
    AddItem(1, L"1", {{1, true}});
    AddItem(2, L"1", {{1, true}});
    // The items are evaluated in text order until the "x" is reached: items 1 and 2 each ran once,
    // and the trailing "1" never ran item 1's leaf a second time.
    EXPECT_EQ(m_mgr.EvaluateCondition("1&2&x&1"), configcode::kBadCharacter);
    EXPECT_EQ(m_calls[0], 1);
    EXPECT_EQ(m_calls[1], 1);
}

}  // namespace
