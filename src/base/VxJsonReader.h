#pragma once
// Reader state of one parse: the text, the position, the characters left and
// the first error recorded.

#include <cstddef>
#include <memory>

#include "base/VxJsonError.h"

namespace VxJson {

class Value;

class Reader {
public:
    Reader(const wchar_t* text, size_t length) : m_pText(text), m_nLength(length) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    size_t Position() const { return m_nPos; }
    void SetPosition(size_t pos) { m_nPos = pos <= m_nLength ? pos : m_nLength; }
    size_t Left() const { return m_nLength - m_nPos; }
    bool AtEnd() const { return m_nPos >= m_nLength; }
    // Character at the position plus `offset`; 0 past the end.
    wchar_t Peek(size_t offset = 0) const {
        return offset < Left() ? m_pText[m_nPos + offset] : L'\0';
    }
    void Advance(size_t count = 1) { SetPosition(m_nPos + (count < Left() ? count : Left())); }
    // Consumes `word` when the text continues with it.
    bool Match(const wchar_t* word);

    // Tab, line feed, carriage return and space.
    void SkipSpace();

    // Records `code` at the position unless an error is already recorded; returns 0.
    int Fail(int code);
    bool HasError() const { return m_error.Code() != kErrorNone; }
    const Error& GetError() const { return m_error; }
    void Reset();  // position 0, error and depth cleared

    // Reads a value of any kind after white space; null when no value stands there
    // (the position is then back at the value's start).
    std::unique_ptr<Value> ReadAnyValue();

    // Nesting guard of arrays and objects; Enter fails (and records the error)
    // beyond kMaxDepth.
    bool Enter();
    void Leave() { --m_nDepth; }

private:
    const wchar_t* m_pText;
    size_t m_nLength;
    size_t m_nPos = 0;
    int m_nDepth = 0;
    Error m_error;
};

}  // namespace VxJson
