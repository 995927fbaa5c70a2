// The INI-style answer of the report service and its acceptance rule.

#include <gtest/gtest.h>

#include "report/ReportUpload.h"

namespace {

struct AnswerCase {
    const wchar_t* text;
    bool parses;
    bool accepted;
};

const AnswerCase kCases[] = {
    {L"[Common]\nResult = 1", true, true},  // names ignore case, spaces around '='
    {L"[common]\nresult=1\n", true, true},  // empty rest after the last line feed
    {L"[common]\nresult=1", true, true},    // no line feed at the end
    {L"[common]\r\nresult=1\r\n", true, true},
    {L"[ common ]\r\n   result   =   1   \r\n", true, true},
    {L"[COMMON]\nRESULT=1", true, true},
    {L"[common]\n; note\nresult=1", false, false},  // a comment line fails the parse
    {L"[common]\nresult=1\n; note", false, false},
    {L"[common]\nresult=2", true, false},
    {L"[common]\nresult=0", true, false},
    {L"[common]\nresult=", true, false},  // no digits read as 0
    {L"[common]\nresult=-1", true, false},
    {L"[common]\nresult=+1", true, true},
    {L"[common]\nresult=01", true, true},
    {L"[common]\nresult=1abc", true, true},  // leading digits
    {L"[common]\nresult=11", true, false},
    {L"[common]\nresult=1\nresult=3", true, false},  // a later entry replaces the earlier
    {L"[common]\nresult=3\nresult=1", true, true},
    {L"[common]\nresult=1\n[Common]\nresult=0", true, false},
    {L"[other]\nresult=1", true, false},                   // wrong section
    {L"[common]\nanswer=1", true, false},                  // missing entry
    {L"noise before it\n[common]\nresult=1", true, true},  // text before '[' is ignored
    {L"noise[common]\nresult=1", true, true},
    {L"result=1", false, false},  // no '[' at all
    {L"", false, false},
    {L"[]\nresult=1", false, false},  // empty section name
    {L"[   ]\nresult=1", false, false},
    {L"[common]\n=1", false, false},  // empty entry name
    {L"[common]\n  =1", false, false},
    {L"[common]b\nresult=1", false, false},             // neither section nor entry
    {L"[common]\nresult=1\n[", false, false},           // the last line counts too
    {L"[common]\n\n \t \n\nresult=1\n\n", true, true},  // empty lines are skipped
    {L"[common]\nx=a=b\nresult=1", true, true},         // only the first '=' splits
    {L"[common\nresult=1", false, false},               // "[common" is no section and has no '='
};

}  // namespace

TEST(AnswerText, CaseTable) {
    for (size_t i = 0; i < sizeof(kCases) / sizeof(kCases[0]); ++i) {
        const AnswerCase& c = kCases[i];
        SCOPED_TRACE(testing::Message() << "case " << i);
        AnswerTable table;
        const bool parsed = ParseAnswerText(c.text, table);
        EXPECT_EQ(parsed, c.parses);
        EXPECT_EQ(parsed && IsAnswerAccepted(table), c.accepted);
    }
}

TEST(AnswerText, NamesAreStoredInLowerCaseAndValuesTrimmed) {
    AnswerTable table;
    ASSERT_TRUE(ParseAnswerText(
        L"[Common]\r\n Result =  1 \r\n Msg = a = b \r\n[Extra Part]\r\nK=v", table));
    EXPECT_EQ(table[L"common"][L"result"], L"1");
    EXPECT_EQ(table[L"common"][L"msg"], L"a = b");
    EXPECT_EQ(table[L"extra part"][L"k"], L"v");
    EXPECT_EQ(table.size(), 2u);
}
