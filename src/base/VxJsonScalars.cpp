/*
 * Parses the leaf values of a JSON text at a Reader's position: the literals null, true and false,
 * a signed decimal integer and a double-quoted string with escapes. Each Parse returns 1 when it
 * consumed a value and 0 otherwise. Some return 0 with no error recorded when no value of their
 * kind stands there. Others return 0 through Reader::Fail, which records the error, so callers
 * tell the two apart with HasError.
 */
#include "base/VxJsonScalars.h"

#include "base/VxJsonReader.h"

namespace VxJson {
namespace {

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// Gives 0..15 for a hex digit of either case and -1 for any other character; for example L'B'
// gives 11.
int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

constexpr size_t kUnicodeEscapeDigits = 4;

}  // namespace

int ValueNull::Parse(Reader& reader) {
    return reader.Match(L"null") ? 1 : 0;
}

int ValueBool::Parse(Reader& reader) {
    if (reader.Match(L"true")) {
        m_bValue = true;
        return 1;
    }
    if (reader.Match(L"false")) {
        m_bValue = false;
        return 1;
    }
    return 0;
}

// A minus sign standing last in the text records kErrorMinusAtEnd. A minus followed by a non-digit
// rewinds to start and returns 0 with no error. Leading zeros are not checked and the reading
// stops at the first non-digit, so "007" reads 7 and "1.5" stops before the dot.
int ValueLong::Parse(Reader& reader) {
    size_t start = reader.Position();
    bool negative = false;
    if (reader.Peek() == L'-' && !reader.AtEnd()) {
        reader.Advance();
        negative = true;
        if (reader.AtEnd())
            return reader.Fail(kErrorMinusAtEnd);
    }
    if (reader.AtEnd() || !IsDigit(reader.Peek())) {
        reader.SetPosition(start);
        return 0;
    }
    // Accumulated in 32 bits on purpose: overflow wraps as the service expects.
    uint32_t magnitude = 0;
    while (!reader.AtEnd() && IsDigit(reader.Peek())) {
        magnitude = magnitude * 10u + static_cast<uint32_t>(reader.Peek() - L'0');
        reader.Advance();
    }
    // Negation is done on the unsigned magnitude; for example "-2147483648" gives magnitude
    // 2147483648, and 0u minus that converts to INT32_MIN, while "4294967296" wraps to 0.
    m_nValue = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
    return 1;
}

int ValueString::Parse(Reader& reader) {
    // Unlike the other leaf parses, this one skips leading white space itself.
    reader.SkipSpace();
    if (reader.AtEnd() || reader.Peek() != L'"')
        return reader.Fail(kErrorQuoteExpected);
    reader.Advance();
    std::wstring text;
    for (;;) {
        if (reader.AtEnd())
            return reader.Fail(kErrorStringUnterminated);
        wchar_t c = reader.Peek();
        if (c == L'"') {
            reader.Advance();
            break;
        }
        if (c != L'\\') {
            text.push_back(c);
            reader.Advance();
            continue;
        }
        // The backslash is consumed here; the escape character stays at the position until the
        // Advance after the switch.
        reader.Advance();
        if (reader.AtEnd())
            return reader.Fail(kErrorStringUnterminated);
        wchar_t escape = reader.Peek();
        switch (escape) {
            case L'"':
                text.push_back(L'"');
                break;
            case L'/':
                text.push_back(L'/');
                break;
            case L'\\':
                text.push_back(L'\\');
                break;
            case L'b':
                text.push_back(L'\b');
                break;
            case L'f':
                text.push_back(L'\f');
                break;
            case L'n':
                text.push_back(L'\n');
                break;
            case L'r':
                text.push_back(L'\r');
                break;
            case L't':
                text.push_back(L'\t');
                break;
            case L'u': {
                unsigned unit = 0;
                for (size_t i = 1; i <= kUnicodeEscapeDigits; ++i) {
                    if (i >= reader.Left()) {
                        reader.SetPosition(reader.Position() + reader.Left());
                        return reader.Fail(kErrorStringUnterminated);
                    }
                    int digit = HexDigit(reader.Peek(i));
                    if (digit < 0)
                        return reader.Fail(kErrorBadEscape);
                    unit = unit * 16 + static_cast<unsigned>(digit);
                }
                // A zero code unit would cut the text short wherever it is used.
                if (unit == 0)
                    return reader.Fail(kErrorBadEscape);
                // Each escape adds one UTF-16 code unit, so the two escapes of a surrogate pair
                // are stored as two units as they stand.
                text.push_back(static_cast<wchar_t>(unit));
                reader.Advance(kUnicodeEscapeDigits);
                break;
            }
            default:
                return reader.Fail(kErrorBadEscape);
        }
        reader.Advance();
    }
    // The stored text changes only on success; a failed parse keeps the previous text.
    m_strValue.swap(text);
    return 1;
}

}  // namespace VxJson
