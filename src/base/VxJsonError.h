#pragma once
// Error record of the JSON reader: the first syntax error ends a parse and is
// kept with its position so that a caller can log where the text went wrong.

namespace VxJson {

// Error codes of a parse.
enum ErrorCode : int {
    kErrorNone = 0,                // nothing recorded
    kErrorObjectExpected = 1,      // `{` expected where an object starts
    kErrorQuoteExpected = 3,       // `"` expected where a string or member name starts
    kErrorStringUnterminated = 4,  // the text ends inside a string
    kErrorMinusAtEnd = 5,          // the text ends right after a minus sign
    kErrorColonExpected = 6,       // `:` expected after a member name
    kErrorSeparatorExpected = 7,   // `,` or the closing bracket or brace expected
    kErrorBadEscape = 8,           // invalid escape sequence
    kErrorValueExpected = 9,       // no value where a value is expected
    kErrorArrayExpected = 10,      // `[` expected where an array starts
    kErrorTooDeep = 11,            // arrays and objects nested deeper than kMaxDepth
    kErrorOutOfMemory = 12,        // the tree could not be allocated
};

// Arrays and objects may nest this deep; deeper text is refused so that a
// hostile reply cannot exhaust the reader's stack.
constexpr int kMaxDepth = 256;

class Error {
public:
    int Code() const { return m_nCode; }
    int Line() const { return m_nLine; }
    int Column() const { return m_nColumn; }

    void Set(int code, int line, int column) {
        m_nCode = code;
        m_nLine = line;
        m_nColumn = column;
    }
    void Clear() { Set(kErrorNone, -1, -1); }

private:
    int m_nCode = kErrorNone;
    int m_nLine = -1;
    int m_nColumn = -1;
};

}  // namespace VxJson
