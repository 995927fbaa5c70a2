/*
 * Cursor helpers of the JSON reader: keyword matching, whitespace skipping, error recording with
 * line and column, depth counting, and choosing the next value's kind from its first character.
 */
#include "base/VxJsonReader.h"

#include "base/VxJsonContainers.h"
#include "base/VxJsonScalars.h"

namespace VxJson {

bool Reader::Match(const wchar_t* word) {
    size_t n = 0;
    for (; word[n]; ++n) {
        // Peek gives 0 past the end, which no letter of `word` equals.
        if (Peek(n) != word[n])
            return false;
    }
    Advance(n);
    return true;
}

void Reader::SkipSpace() {
    while (!AtEnd()) {
        wchar_t c = Peek();
        if (c != L'\t' && c != L'\n' && c != L'\r' && c != L' ')
            break;
        Advance();
    }
}

int Reader::Fail(int code) {
    if (HasError())
        return 0;
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < m_nPos; ++i) {
        if (m_pText[i] == L'\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    m_error.Set(code, line, static_cast<int>(m_nPos - lineStart) + 1);
    return 0;
}

void Reader::Reset() {
    m_nPos = 0;
    m_nDepth = 0;
    m_error.Clear();
}

bool Reader::Enter() {
    // With kMaxDepth at 256, the 257th nested opening is refused.
    if (m_nDepth >= kMaxDepth) {
        Fail(kErrorTooDeep);
        return false;
    }
    ++m_nDepth;
    return true;
}

std::unique_ptr<Value> Reader::ReadAnyValue() {
    SkipSpace();
    std::unique_ptr<Value> value;
    wchar_t c = Peek();
    if (AtEnd()) {
        return nullptr;
    } else if (c == L'"') {
        value.reset(new ValueString);
    } else if (c == L'-' || (c >= L'0' && c <= L'9')) {
        value.reset(new ValueLong);
    } else if (c == L'[') {
        value.reset(new ValueArray);
    } else if (c == L't' || c == L'f') {
        value.reset(new ValueBool);
    } else if (c == L'n') {
        value.reset(new ValueNull);
    } else if (c == L'{') {
        value.reset(new ValueObject);
    } else {
        return nullptr;
    }
    size_t start = m_nPos;
    if (!value->Parse(*this)) {
        // When the value failed without recording an error, the position goes back to its start,
        // so the caller's following Fail reports the value's first character.
        if (!HasError())
            SetPosition(start);
        return nullptr;
    }
    return value;
}

}  // namespace VxJson
