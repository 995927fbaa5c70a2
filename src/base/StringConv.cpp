/*
 * Converts between UTF-16 and the ANSI or UTF-8 code pages, and provides ASCII-only case mapping
 * and comparison, leading-integer reading, and decimal, one-decimal and hexadecimal text. The
 * code-page pair measures the output first and converts second. The narrow and wide public
 * functions share templates. None of the helpers here depends on the C runtime's locale.
 */
#include "base/StringConv.h"

#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <cwchar>

namespace torva {
namespace {

std::string WideToCodePage(UINT codePage, std::wstring_view text) {
    // Returns early because a zero length passed to the conversion API counts as an error.
    if (text.empty())
        return {};
    // The first call, with no buffer, returns the size needed; zero or less means the conversion
    // failed, and the result is empty.
    const int size = ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string out(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                          nullptr, nullptr);
    return out;
}

std::wstring CodePageToWide(UINT codePage, std::string_view text) {
    if (text.empty())
        return {};
    const int size =
        ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0)
        return {};
    std::wstring out(static_cast<size_t>(size), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(),
                          size);
    return out;
}

template <typename Char>
int LeadingIntImpl(std::basic_string_view<Char> text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    unsigned int value = 0;  // wraps like the C runtime on overflow
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<unsigned int>(text[i] - '0');
    // Negates in unsigned arithmetic, so "-2147483648" gives INT_MIN without signed overflow; "
    // -12x" reads 12, then 0u - 12 casts back to -12.
    return static_cast<int>(negative ? 0u - value : value);
}

template <typename Char>
std::basic_string<Char> MapAscii(std::basic_string_view<Char> text, bool lower) {
    std::basic_string<Char> out(text);
    for (auto& c : out) {
        if (lower && c >= 'A' && c <= 'Z')
            c = static_cast<Char>(c - 'A' + 'a');
        if (!lower && c >= 'a' && c <= 'z')
            c = static_cast<Char>(c - 'a' + 'A');
    }
    return out;
}

template <typename Char>
bool EqualsNoCaseImpl(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
    // Strings of different lengths never match; only A to Z are folded, so other letters must
    // match exactly.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        Char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<Char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<Char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string Hex(const unsigned char* bytes, size_t size, const char* digits) {
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        // High nibble first, so byte 0xA5 gives "a5" or "A5".
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

}  // namespace

std::string WideToAnsi(std::wstring_view text) {
    return WideToCodePage(CP_ACP, text);
}
std::wstring AnsiToWide(std::string_view text) {
    return CodePageToWide(CP_ACP, text);
}
std::string WideToUtf8(std::wstring_view text) {
    return WideToCodePage(CP_UTF8, text);
}
std::wstring Utf8ToWide(std::string_view text) {
    return CodePageToWide(CP_UTF8, text);
}

std::wstring ToLowerAscii(std::wstring_view text) {
    return MapAscii(text, true);
}
std::wstring ToUpperAscii(std::wstring_view text) {
    return MapAscii(text, false);
}
std::string ToLowerAscii(std::string_view text) {
    return MapAscii(text, true);
}
std::string ToUpperAscii(std::string_view text) {
    return MapAscii(text, false);
}
bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    return EqualsNoCaseImpl(a, b);
}
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return EqualsNoCaseImpl(a, b);
}

int LeadingInt(std::string_view text) {
    return LeadingIntImpl(text);
}
int LeadingInt(std::wstring_view text) {
    return LeadingIntImpl(text);
}

std::wstring DecimalText(long long value) {
    // Twenty-four places hold the up to 20 digits and the sign of any long long.
    wchar_t digits[24];
    wchar_t* end = digits + sizeof(digits) / sizeof(digits[0]);
    wchar_t* p = end;
    // The magnitude as unsigned, so that the most negative value has one too.
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    do {
        *--p = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        *--p = L'-';
    return std::wstring(p, end);
}

std::wstring FormatText(const wchar_t* format, ...) {
    wchar_t buffer[1024];
    const size_t capacity = sizeof(buffer) / sizeof(buffer[0]);
    va_list args;
    va_start(args, format);
    // The system formatter neither terminates a text that fills the buffer nor
    // says how long it would be (-1): one place is kept for the terminator.
    const int length = ::_vsnwprintf(buffer, capacity - 1, format, args);
    va_end(args);
    // A negative length means the text did not fit in 1023 characters or the format failed; either
    // way the result is empty.
    if (length < 0)
        return std::wstring();
    return std::wstring(buffer, static_cast<size_t>(length));
}

std::wstring OneDecimalText(double value) {
    // Written as !(value > 0.0) so that NaN and negative values, -0.0 included, become +0.0.
    if (!(value > 0.0))
        value = 0.0;
    if (value > 1e15)
        value = 1e15;
    // value = mantissa * 2^exponent; ten times it is rounded in integers, so
    // that neither the floating-point unit's precision nor its mode matters.
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    // The sign bit is clear after the clamp, so the top twelve bits hold only the 11-bit biased
    // exponent.
    const int biased = static_cast<int>(bits >> 52);
    uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
    if (biased)
        mantissa |= uint64_t{1} << 52;
    // Subnormals use exponent 1 without the implicit bit; 1075 is the bias 1023 plus the 52
    // mantissa bits, so value equals mantissa times 2^exponent.
    const int exponent = (biased ? biased : 1) - 1075;
    const uint64_t times10 = mantissa * 10;  // below 2^57
    uint64_t tenths = 0;
    if (exponent >= 0) {
        tenths = times10 << exponent;  // 1e16 at most
    } else if (exponent > -58) {
        const int shift = -exponent;
        tenths = times10 >> shift;
        const uint64_t rest = times10 & ((uint64_t{1} << shift) - 1);
        const uint64_t half = uint64_t{1} << (shift - 1);
        // Rounds half to even. For 0.25 the exponent is -54 and times10 is 10 * 2^52; shifting
        // gives 2, and the rest equals the half. Since 2 is even, the result stays 0.2.
        if (rest > half || (rest == half && (tenths & 1)))
            ++tenths;
    }  // else below a twentieth: 0.0
    // Whole part and a single tenths digit: tenths 2 gives "0.2", and tenths 123 gives "12.3".
    return DecimalText(static_cast<long long>(tenths / 10)) + L'.' +
           static_cast<wchar_t>(L'0' + tenths % 10);
}

std::string HexLower(const unsigned char* bytes, size_t size) {
    return Hex(bytes, size, "0123456789abcdef");
}
std::string HexUpper(const unsigned char* bytes, size_t size) {
    return Hex(bytes, size, "0123456789ABCDEF");
}

}  // namespace torva
