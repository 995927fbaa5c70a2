/*
 * Pins down how the VxJson Document reader and its Handle access behave. A table of texts fixes
 * Parse's result, the error code and position, and the root's kind, and further tests cover number
 * wrapping, escapes, member order and nesting depth. Reading a missing member through operator[]
 * creates it as null, and reading a member of a scalar replaces that scalar in its container by an
 * object, so access changes the document. A new Parse replaces any earlier root and error.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "base/VxJsonDocument.h"

using namespace VxJson;

namespace {

// One row of the parse table. Line and column are -1 when the parse succeeds.
struct ParseCase {
    const wchar_t* text;
    int result;  // Parse's answer
    int code;    // error code (0 on success)
    int line;
    int column;
    int rootKind;  // kind of the root on success
};

class JsonParseTable : public ::testing::TestWithParam<ParseCase> {};

// Each row runs on a new Document, so no earlier parse is involved.
TEST_P(JsonParseTable, ResultErrorAndRoot) {
    const ParseCase& c = GetParam();
    Document doc;
    EXPECT_EQ(c.result, doc.Parse(c.text));
    EXPECT_EQ(c.code, doc.GetError().Code());
    EXPECT_EQ(c.line, doc.GetError().Line());
    EXPECT_EQ(c.column, doc.GetError().Column());
    // On failure the document must hold no root and report kKindNone.
    if (c.result) {
        ASSERT_NE(nullptr, doc.Root());
        EXPECT_EQ(c.rootKind, doc.KindCode());
    } else {
        EXPECT_EQ(nullptr, doc.Root());
        EXPECT_EQ(kKindNone, doc.KindCode());
    }
}

// Errors inside nested values only surface when the root is an object: a failed
// array attempt is followed by the object attempt, whose error the document keeps.
const ParseCase kParseCases[] = {
    {L"123abc", 1, 0, -1, -1, kKindLong},
    {L"   {}", 1, 0, -1, -1, kKindObject},
    {L"true", 1, 0, -1, -1, kKindBool},
    {L"false", 1, 0, -1, -1, kKindBool},
    {L"-17", 1, 0, -1, -1, kKindLong},
    {L"\"text\"", 1, 0, -1, -1, kKindString},
    {L"  \"text\"", 1, 0, -1, -1, kKindString},
    {L"[1,\"a\",[],{}]", 1, 0, -1, -1, kKindArray},
    {L" [ 1 , 2 ] ", 1, 0, -1, -1, kKindArray},
    {L"{\"a\":1} trailing text", 1, 0, -1, -1, kKindObject},
    {L"", 0, kErrorObjectExpected, 1, 1, 0},
    {L"   ", 0, kErrorObjectExpected, 1, 4, 0},
    {L"null", 0, kErrorObjectExpected, 1, 1, 0},
    {L"  true", 0, kErrorObjectExpected, 1, 3, 0},  // bool does not skip white space
    {L"[-,1]", 0, kErrorObjectExpected, 1, 1, 0},
    {L"[ ]", 0, kErrorObjectExpected, 1, 1, 0},
    {L"{\"a\":1.5}", 0, kErrorSeparatorExpected, 1, 7, 0},
    {L"{\"a\":[-,1]}", 0, kErrorValueExpected, 1, 7, 0},
    {L"{\"a\":\"\\u0000\"}", 0, kErrorBadEscape, 1, 8, 0},
    {L"{\"a\":\"\\u12\"}", 0, kErrorBadEscape, 1, 8, 0},
    {L"{\"a\":\"\\u12", 0, kErrorStringUnterminated, 1, 11, 0},
    {L"{\"a\":\"\\x\"}", 0, kErrorBadEscape, 1, 8, 0},
    {L"{\"a\":\"\\", 0, kErrorStringUnterminated, 1, 8, 0},
    {L"{\"a\":\n  \"\\q\"}", 0, kErrorBadEscape, 2, 5, 0},
    {L"{\"abc", 0, kErrorStringUnterminated, 1, 6, 0},
    {L"{\"a\":-", 0, kErrorMinusAtEnd, 1, 7, 0},
    {L"{\"a\" 1}", 0, kErrorColonExpected, 1, 6, 0},
    {L"{\"a\":1 \"b\":2}", 0, kErrorSeparatorExpected, 1, 8, 0},
    {L"{\"a\":1,}", 0, kErrorQuoteExpected, 1, 8, 0},
    {L"{a:1}", 0, kErrorQuoteExpected, 1, 2, 0},
    {L"{ }", 0, kErrorQuoteExpected, 1, 3, 0},  // only `}` right after `{` is empty
    {L"{\"a\":}", 0, kErrorValueExpected, 1, 6, 0},
    {L"{\"a\":", 0, kErrorValueExpected, 1, 6, 0},
    {L"{\"a\":x}", 0, kErrorValueExpected, 1, 6, 0},
    {L"{\"a\":nul}", 0, kErrorValueExpected, 1, 6, 0},
    {L"{\"a\":[1,2}", 0, kErrorSeparatorExpected, 1, 10, 0},
    {L"{\"a\":[1,]}", 0, kErrorValueExpected, 1, 9, 0},
    {L"{\"a\":[1", 0, kErrorSeparatorExpected, 1, 8, 0},
    {L"{\"a\":1\r\n,\n\"b\"\n:\n1.0}", 0, kErrorSeparatorExpected, 5, 2, 0},
    {L"{\"a\":1", 0, kErrorSeparatorExpected, 1, 7, 0},
    {L"x", 0, kErrorObjectExpected, 1, 1, 0},
};

// Runs ResultErrorAndRoot once for each row of kParseCases.
INSTANTIATE_TEST_SUITE_P(Cases, JsonParseTable, ::testing::ValuesIn(kParseCases));

TEST(JsonDocument, IntegerRootStopsAtFirstNonDigit) {
    Document doc;
    // Parse succeeds on the leading digits and ignores the rest.
    ASSERT_EQ(1, doc.Parse(L"123abc"));
    EXPECT_EQ(123, doc.GetLong());
}

TEST(JsonDocument, IntegersWrapInThirtyTwoBits) {
    struct {
        const wchar_t* text;
        int32_t value;
    } cases[] = {{L"0", 0},
                 {L"-0", 0},
                 {L"2147483647", INT_MAX},
                 {L"-2147483648", INT_MIN},
                 {L"2147483648", INT_MIN},
                 {L"4294967297", 1},
                 {L"007", 7}};
    // 2147483648 wraps to INT_MIN and 4294967297 to 1, so the digits accumulate modulo 2^32.
    // Leading zeros are accepted.
    for (const auto& c : cases) {
        Document doc;
        ASSERT_EQ(1, doc.Parse(c.text)) << c.text;
        EXPECT_EQ(kKindLong, doc.KindCode()) << c.text;
        EXPECT_EQ(c.value, doc.GetLong()) << c.text;
    }
}

TEST(JsonDocument, TrueRootIsBoolNotObject) {
    Document doc;
    ASSERT_EQ(1, doc.Parse(L"true"));
    EXPECT_EQ(kKindBool, doc.KindCode());
    EXPECT_TRUE(doc.GetBool());
}

TEST(JsonDocument, LaterDuplicateMemberWins) {
    Document doc;
    ASSERT_EQ(1, doc.Parse(L"{\"ret\":1,\"cityid\":\"x\",\"ret\":2}"));
    // Three members with one repeated name give a count of 2, and the later value 2 replaces the
    // first.
    EXPECT_EQ(2u, doc.Count());
    EXPECT_EQ(2, doc[L"ret"].GetLong());
}

TEST(JsonDocument, EscapesDecode) {
    Document doc;
    ASSERT_EQ(
        1, doc.Parse(L"{\"s\":\"q\\\"b\\\\s\\/\\b\\f\\n\\r\\t\\u00e9\\u4E2d\",\"raw\":\"a\tb\"}"));
    EXPECT_EQ(std::wstring(L"q\"b\\s/\b\f\n\r\t\u00e9\u4e2d"), doc[L"s"].GetString());
    EXPECT_EQ(std::wstring(L"a\tb"), doc[L"raw"].GetString());  // control characters kept
}

TEST(JsonDocument, ValueKindsInsideObject) {
    Document doc;
    ASSERT_EQ(1, doc.Parse(L"{ \"n\" : null , \"t\":true,\"f\":false,\"l\":[1,{\"x\":-2}]}"));
    EXPECT_EQ(kKindNull, doc[L"n"].KindCode());
    EXPECT_TRUE(doc[L"t"].GetBool());
    EXPECT_EQ(kKindBool, doc[L"f"].KindCode());
    EXPECT_FALSE(doc[L"f"].GetBool());
    Handle list = doc[L"l"];
    ASSERT_EQ(kKindArray, list.KindCode());
    ASSERT_EQ(2u, list.Count());
    EXPECT_EQ(1, list.Item(0).GetLong());
    EXPECT_EQ(-2, list.Item(1)[L"x"].GetLong());
    // An index past the two items gives an empty handle.
    EXPECT_TRUE(list.Item(2).IsEmpty());
}

TEST(JsonDocument, MembersOrderedByCodeUnit) {
    Document doc;
    ASSERT_EQ(1, doc.Parse(L"{\"b\":1,\"a\":2,\"B\":3}"));
    auto* root = static_cast<ValueObject*>(doc.Root());
    std::wstring order;
    // Members iterate in code-unit order, so uppercase B (0x42) comes before a (0x61) and b.
    for (const auto& member : root->Members()) order += member.first;
    EXPECT_EQ(L"Bab", order);
}

TEST(JsonDocument, MissingMemberIsCreatedAsNull) {
    Document doc;
    ASSERT_EQ(1, doc.Parse(L"{\"ret\":0}"));
    EXPECT_EQ(1u, doc.Count());
    // Indexing a missing name adds a null member: the count goes from 1 to 2, and a second lookup
    // returns the same value pointer.
    Handle city = doc[L"cityid"];
    EXPECT_EQ(kKindNull, city.KindCode());
    EXPECT_EQ(2u, doc.Count());
    EXPECT_EQ(city.Get(), doc[L"cityid"].Get());  // the same member, not another one
    EXPECT_EQ(L"", city.GetString());
}

TEST(JsonDocument, AccessWithoutRootCreatesObjectRoot) {
    Document doc;
    // Indexing an empty document creates an object root that holds the one null member.
    EXPECT_EQ(kKindNull, doc[L"a"].KindCode());
    EXPECT_EQ(kKindObject, doc.KindCode());
    EXPECT_EQ(1u, doc.Count());
}

TEST(JsonDocument, AccessOnContainedScalarReplacesItByObject) {
    Document doc;
    ASSERT_EQ(1, doc.Parse(L"{\"a\":5}"));
    Handle a = doc[L"a"];
    ASSERT_EQ(kKindLong, a.KindCode());
    // Indexing the long 5 replaces it, inside the root, by an object holding a null member b.
    Handle b = a[L"b"];
    EXPECT_EQ(kKindNull, b.KindCode());
    EXPECT_EQ(kKindObject, a.KindCode());  // the handle follows the replacement
    EXPECT_EQ(kKindObject, doc[L"a"].KindCode());
    EXPECT_EQ(b.Get(), doc[L"a"][L"b"].Get());
    EXPECT_EQ(doc.Root(), a.Container());
}

TEST(JsonDocument, AccessOnArrayItemReplacesItInPlace) {
    Document doc;
    ASSERT_EQ(1, doc.Parse(L"{\"list\":[1,2,3]}"));
    Handle list = doc[L"list"];
    // The middle item 2 becomes an object holding k. The list keeps three items and its neighbours
    // keep their values.
    list.Item(1)[L"k"];
    ASSERT_EQ(3u, list.Count());
    EXPECT_EQ(1, list.Item(0).GetLong());
    EXPECT_EQ(kKindObject, list.Item(1).KindCode());
    EXPECT_EQ(kKindNull, list.Item(1)[L"k"].KindCode());
    EXPECT_EQ(3, list.Item(2).GetLong());
}

TEST(JsonDocument, AccessThroughTheValueItself) {
    Document doc;
    ASSERT_EQ(1, doc.Parse(L"{\"a\":\"text\"}"));
    Value* old = doc[L"a"].Get();
    Handle z = old->Member(L"z");  // destroys `old`
    EXPECT_EQ(kKindNull, z.KindCode());
    // a is now an object, and z is the same value reached again through the document.
    EXPECT_EQ(kKindObject, doc[L"a"].KindCode());
    EXPECT_EQ(z.Get(), doc[L"a"][L"z"].Get());
}

TEST(JsonDocument, AccessOnValueWithoutContainerGivesEmptyHandle) {
    Document doc;
    ASSERT_EQ(1, doc.Parse(L"17"));
    // A root that is not an object has no container to replace it in, so indexing gives an empty
    // handle and the long 17 stays.
    EXPECT_TRUE(doc[L"x"].IsEmpty());
    EXPECT_EQ(kKindLong, doc.KindCode());
    EXPECT_EQ(17, doc.GetLong());
    Handle empty;
    EXPECT_TRUE(empty[L"x"].IsEmpty());
    EXPECT_EQ(kKindNone, empty.KindCode());
}

TEST(JsonDocument, FailedParseDropsEarlierRoot) {
    Document doc;
    ASSERT_EQ(1, doc.Parse(L"{\"a\":1}"));
    // The failed parse drops the earlier object root instead of keeping it.
    EXPECT_EQ(0, doc.Parse(L"{\"a\":"));
    EXPECT_EQ(nullptr, doc.Root());
    ASSERT_EQ(1, doc.Parse(L"[1]"));
    EXPECT_EQ(kErrorNone, doc.GetError().Code());  // earlier attempts leave no error behind
}

TEST(JsonDocument, EmbeddedZeroIsAnOrdinaryCharacter) {
    Document doc;
    // The explicit length of 11 keeps the embedded zero, where a plain C string would end the
    // text.
    std::wstring text(L"{\"a\":\"x\0y\"}", 11);
    ASSERT_EQ(1, doc.Parse(text));
    EXPECT_EQ(std::wstring(L"x\0y", 3), doc[L"a"].GetString());
}

TEST(JsonDocument, NestingUpToTheLimitParses) {
    std::wstring text = L"{\"a\":";
    // Under the root object the brackets run from depth 2 to kMaxDepth, so the innermost 7 sits
    // exactly at the limit.
    for (int i = 1; i < kMaxDepth; ++i) text += L"[";
    text += L"7";
    for (int i = 1; i < kMaxDepth; ++i) text += L"]";
    text += L"}";
    Document doc;
    ASSERT_EQ(1, doc.Parse(text));
    Handle h = doc[L"a"];
    // a is the outermost array. kMaxDepth-2 further steps reach the innermost array, whose item 0
    // is the 7.
    for (int i = 2; i < kMaxDepth; ++i) h = h.Item(0);
    EXPECT_EQ(7, h.Item(0).GetLong());
}

TEST(JsonDocument, DeeperNestingIsRefusedWithoutOverflow) {
    for (const wchar_t* opener : {L"[", L"{\"k\":"}) {
        std::wstring text = L"{\"a\":";
        // 200000 openers, far past kMaxDepth, must fail with kErrorTooDeep instead of exhausting
        // the stack, for arrays and objects alike.
        for (int i = 0; i < 200000; ++i) text += opener;
        Document doc;
        EXPECT_EQ(0, doc.Parse(text));
        EXPECT_EQ(kErrorTooDeep, doc.GetError().Code());
        EXPECT_EQ(1, doc.GetError().Line());
    }
    // With no object around them, the brackets fail as a root array. The document then keeps the
    // object attempt's kErrorObjectExpected, as the table's bare-array rows do.
    std::wstring bare(200000, L'[');
    Document doc;
    EXPECT_EQ(0, doc.Parse(bare));
    EXPECT_EQ(kErrorObjectExpected, doc.GetError().Code());
}

}  // namespace
