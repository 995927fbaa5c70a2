// Mutated and random texts: the reader must answer with a documented code and
// never bring the process down.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/VxJsonDocument.h"

using namespace VxJson;

namespace {

// Every code a failed Parse may leave; any other code fails CheckOutcome.
const std::set<int> kDocumentedCodes = {kErrorObjectExpected,     kErrorQuoteExpected,
                                        kErrorStringUnterminated, kErrorMinusAtEnd,
                                        kErrorColonExpected,      kErrorSeparatorExpected,
                                        kErrorBadEscape,          kErrorValueExpected,
                                        kErrorArrayExpected,      kErrorTooDeep};

const wchar_t* const kSeeds[] = {
    L"{\"cityid\":\"110000\",\"ret\":0}",
    L"{\"a\":[1,-2,{\"b\":\"\\u4e2d\\n\"},[],{}],\"t\":true,\"f\":false,\"n\":null}",
    L"[\"x\", 12, [[[]]], {\"k\" : \"v\\\"\"}]",
    L"  {\n\t\"line\": \"two\\r\\n\",\r\n \"num\": 2147483647 }",
    L"true",
    L"-12345",
};

// Characters that steer the reader into its different branches.
const wchar_t kAlphabet[] = L"{}[]\",:\\/-0123456789.eEtrufalsn \t\r\nu\x4e2d\x00e9";

// One time in six this picks any UTF-16 unit at random, otherwise a character from kAlphabet. The
// range stops two short of the array size to skip the terminating zero.
wchar_t RandomChar(std::mt19937& rng) {
    std::uniform_int_distribution<int> pick(0, 5);
    if (pick(rng) == 0)
        return static_cast<wchar_t>(std::uniform_int_distribution<int>(0, 0xFFFF)(rng));
    std::uniform_int_distribution<size_t> index(0, sizeof(kAlphabet) / sizeof(wchar_t) - 2);
    return kAlphabet[index(rng)];
}

// Applies one to six random edits. pos may equal the size, so replace and delete check bounds,
// while insert, truncate and slice duplication are valid at the end.
std::wstring Mutate(std::wstring text, std::mt19937& rng) {
    std::uniform_int_distribution<int> steps(1, 6);
    for (int n = steps(rng); n > 0; --n) {
        std::uniform_int_distribution<size_t> at(0, text.size());
        size_t pos = at(rng);
        switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
            case 0:  // replace
                if (pos < text.size())
                    text[pos] = RandomChar(rng);
                break;
            case 1:  // insert
                text.insert(text.begin() + pos, RandomChar(rng));
                break;
            case 2:  // delete
                if (pos < text.size())
                    text.erase(pos, 1);
                break;
            case 3:  // truncate
                text.resize(pos);
                break;
            case 4: {  // duplicate a slice
                // The slice length is at most what remains after pos, so substr never runs past
                // the end.
                size_t len = std::uniform_int_distribution<size_t>(0, text.size() - pos)(rng);
                text.insert(pos, text.substr(pos, len));
                break;
            }
            // Inserts 1 to 600 brackets or braces, chosen by pos's parity, to exercise deep
            // nesting.
            default:  // nest deeply
                text.insert(pos, std::wstring(std::uniform_int_distribution<size_t>(1, 600)(rng),
                                              pos % 2 ? L'[' : L'{'));
                break;
        }
    }
    return text;
}

void CheckOutcome(Document& doc, const std::wstring& text) {
    int result = doc.Parse(text);
    // Parse must answer only 1 for success or 0 for failure.
    ASSERT_TRUE(result == 0 || result == 1);
    const Error& error = doc.GetError();
    if (result == 1) {
        ASSERT_NE(nullptr, doc.Root());
        ASSERT_EQ(kErrorNone, error.Code());
        // Reading the members the city check uses must be safe on any root.
        doc[L"cityid"].GetString();
        doc[L"ret"].GetLong();
    } else {
        ASSERT_EQ(nullptr, doc.Root());
        ASSERT_EQ(1u, kDocumentedCodes.count(error.Code())) << "code " << error.Code();
        ASSERT_GE(error.Line(), 1);
        ASSERT_GE(error.Column(), 1);
    }
}

TEST(JsonRobustness, MutatedTextsGiveDocumentedOutcomes) {
    // A fixed seed gives the same texts on every run, so a failure can be reproduced from its
    // iteration number.
    std::mt19937 rng(20261213);
    // Indexed by error code, so every code reached here must stay below 16.
    std::vector<int> seen(16, 0);
    Document doc;  // reused on purpose: a parse must not depend on the one before
    for (int i = 0; i < 30000; ++i) {
        std::wstring text = Mutate(kSeeds[i % (sizeof(kSeeds) / sizeof(kSeeds[0]))], rng);
        ASSERT_NO_FATAL_FAILURE(CheckOutcome(doc, text)) << "iteration " << i;
        ++seen[doc.GetError().Code()];
    }
    // The mutations must reach both outcomes and several error paths, or the
    // test proves little.
    EXPECT_GT(seen[kErrorNone], 0);
    int errorKinds = 0;
    for (int code : kDocumentedCodes) errorKinds += seen[code] > 0;
    // At least six distinct documented error codes must have been seen.
    EXPECT_GE(errorKinds, 6);
}

TEST(JsonRobustness, RandomTextsGiveDocumentedOutcomes) {
    std::mt19937 rng(42);
    Document doc;
    for (int i = 0; i < 20000; ++i) {
        std::wstring text(std::uniform_int_distribution<size_t>(0, 64)(rng), L' ');
        for (wchar_t& c : text) c = RandomChar(rng);
        // Every odd iteration puts an object opening and a member name in front, so the random
        // part is read as a member's value.
        if (i % 2)
            text.insert(0, L"{\"a\":");
        ASSERT_NO_FATAL_FAILURE(CheckOutcome(doc, text)) << "iteration " << i;
    }
}

TEST(JsonRobustness, NullTextPointerIsAnEmptyText) {
    Document doc;
    // A null pointer with a length of 10 is read as empty text and fails with
    // kErrorObjectExpected.
    EXPECT_EQ(0, doc.Parse(nullptr, 10));
    EXPECT_EQ(kErrorObjectExpected, doc.GetError().Code());
}

}  // namespace
