/*
 * Parses attribute text in narrow and wide form. Each public function forwards to one template
 * over the character type, so both overloads read values the same way.
 */
#include "skin/core/VxAttrValue.h"

#include "base/StringConv.h"

namespace {

template <typename Char>
int HexDigit(Char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

template <typename Char>
DWORD ParseHex(std::basic_string_view<Char> text) {
    DWORD value = 0;
    for (Char c : text) {
        const int digit = HexDigit(c);
        // One bad character makes the whole value 0, not the digits read so far: "1g" gives 0,
        // while "1f" gives 31.
        if (digit < 0)
            return 0;
        // More than eight digits shift the earliest ones out of the 32-bit value.
        value = (value << 4) | static_cast<DWORD>(digit);
    }
    return value;
}

template <typename Char>
COLORREF ParseColor(std::basic_string_view<Char> text) {
    BYTE parts[3] = {0, 0, 0};
    for (size_t i = 0; i < 3; ++i) {
        // Text that is too short leaves the remaining channels at 0: "FF" gives red 255 with green
        // and blue 0.
        if (text.size() < 2 * i + 2)
            break;
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        // A bad pair zeroes only its own channel, so "FFzz80" gives red 255, green 0, blue 128.
        if (high >= 0 && low >= 0)
            parts[i] = static_cast<BYTE>(high * 16 + low);
    }
    return RGB(parts[0], parts[1], parts[2]);
}

}  // namespace

int VxParseInt(std::string_view text) {
    return torva::LeadingInt(text);
}
int VxParseInt(std::wstring_view text) {
    return torva::LeadingInt(text);
}

DWORD VxParseHex(std::string_view text) {
    return ParseHex(text);
}
DWORD VxParseHex(std::wstring_view text) {
    return ParseHex(text);
}

WORD VxParseFontCode(std::string_view text) {
    // The cast keeps only the low 16 bits of the parsed number.
    return static_cast<WORD>(ParseHex(text));
}
WORD VxParseFontCode(std::wstring_view text) {
    return static_cast<WORD>(ParseHex(text));
}

COLORREF VxParseColor(std::string_view text) {
    return ParseColor(text);
}
COLORREF VxParseColor(std::wstring_view text) {
    return ParseColor(text);
}
