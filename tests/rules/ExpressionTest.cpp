/*
 * Table-driven tests of two expression routines. Evaluate01 reduces a text of 0 and 1 digits
 * joined by & | ~ and parentheses to a single 0 or 1, and returns false on malformed text.
 * IsLoadTimeExpression decides whether a condition text is accepted when the configuration is
 * loaded. An EvalCase pairs a text with its expected value, where -1 means Evaluate01 must fail
 * and leave its output untouched. A separate test nests parentheses half a million deep to check
 * that depth alone does not break evaluation.
 */
#include <gtest/gtest.h>

#include "rules/Expression.h"

namespace {

struct EvalCase {
    const wchar_t* text;
    int expected;  // -1: malformed
};

class Evaluate01Table : public ::testing::TestWithParam<EvalCase> {};

TEST_P(Evaluate01Table, Evaluates) {
    // 77 is neither 0 nor 1, so any write on a failed evaluation shows up.
    int value = 77;
    const bool ok = Evaluate01(GetParam().text, value);
    if (GetParam().expected < 0) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(value, 77) << "untouched on failure";
    } else {
        ASSERT_TRUE(ok);
        EXPECT_EQ(value, GetParam().expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    DocumentedExamples, Evaluate01Table,
    ::testing::Values(EvalCase{L"~~1", 1}, EvalCase{L"1|0&0", 1}, EvalCase{L"~(0|0)", 1},
                      EvalCase{L"(1)(0)", -1}, EvalCase{L"()", -1},
                      EvalCase{L"1)&(0", 1},  // the top level stops at the first ")"
                      EvalCase{L"10&", 0}));  // read like 1&0

// A leading space, a digit other than 0 or 1, and a missing operand all fail; "0)(" gives 0
// because evaluation stops at the first ")", as with "1)&(0".
INSTANTIATE_TEST_SUITE_P(
    MoreCases, Evaluate01Table,
    ::testing::Values(EvalCase{L"", -1}, EvalCase{L"1", 1}, EvalCase{L"0", 0}, EvalCase{L"~", -1},
                      EvalCase{L"&", -1}, EvalCase{L"1&", -1}, EvalCase{L"&1", -1},
                      EvalCase{L"1&1", 1}, EvalCase{L"0|1", 1}, EvalCase{L"1&0|1", 1},
                      EvalCase{L"0&(1|1)", 0}, EvalCase{L"((((1))))", 1}, EvalCase{L"(1", -1},
                      EvalCase{L"1)", -1}, EvalCase{L")1(", -1}, EvalCase{L"2", -1},
                      EvalCase{L" 1", -1}, EvalCase{L"1&~0", 1}, EvalCase{L"~1&0", 0},
                      EvalCase{L"~1|1", 1}, EvalCase{L"~(1&0)|0", 1}, EvalCase{L"0|0|0|1", 1},
                      EvalCase{L"1&1&1&0", 0}, EvalCase{L"1~", 0}, EvalCase{L"~0~", 0},
                      EvalCase{L"11", -1}, EvalCase{L"1|", -1}, EvalCase{L"|", -1},
                      EvalCase{L"1&&1", -1}, EvalCase{L"(1&0)|(0|1)", 1}, EvalCase{L"~(1)&(~0)", 0},
                      EvalCase{L"(1)|x", -1}, EvalCase{L"0)(", 0}, EvalCase{L"1|(0&", -1},
                      EvalCase{L"1|(0&)", -1}));

TEST(Evaluate01, VeryDeepParenthesesDoNotExhaustTheStack) {
    // This depth passes only if nesting is handled without exhausting the stack; the same depth
    // with no closing parentheses must still fail cleanly.
    const size_t depth = 500000;
    std::wstring text(depth, L'(');
    text += L"~0";
    text.append(depth, L')');
    int value = 0;
    ASSERT_TRUE(Evaluate01(text, value));
    EXPECT_EQ(value, 1);
    std::wstring unbalanced(depth, L'(');
    EXPECT_FALSE(Evaluate01(unbalanced, value));
}

struct LoadCase {
    const wchar_t* text;
    bool ok;
};

class LoadTimeTable : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadTimeTable, Accepts) {
    EXPECT_EQ(IsLoadTimeExpression(GetParam().text), GetParam().ok) << GetParam().text;
}

// ")(" passes while "(1" fails, so the load-time check does not reject a ")" before its "("; runs
// of up to 32 digits are accepted, 33 are refused, and two 32-digit runs joined by & are accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadTimeTable,
    ::testing::Values(LoadCase{L"", true}, LoadCase{L"1&(23|~4)", true}, LoadCase{L")(", true},
                      LoadCase{L"1 & 2", false}, LoadCase{L"(1", false}, LoadCase{L"1a", false},
                      LoadCase{L"-1", false}, LoadCase{L"12345678901234567890123456789012", true},
                      LoadCase{L"123456789012345678901234567890123", false},
                      LoadCase{L"1&123456789012345678901234567890123", false},
                      LoadCase{L"12345678901234567890123456789012&12345678901234567890123456789012",
                               true}));

}  // namespace
