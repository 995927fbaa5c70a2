#pragma once
// Conversions at the edges of the program: UTF-16 inside, the ANSI code page
// for configuration values, the log and most network texts, UTF-8 for reports.

#include <string>
#include <string_view>

namespace torva {

std::string WideToAnsi(std::wstring_view text);
std::wstring AnsiToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);

// ASCII-only case helpers (locale independent).
std::wstring ToLowerAscii(std::wstring_view text);
std::wstring ToUpperAscii(std::wstring_view text);
std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);

// Leading-integer reading as atoi/StrToIntW do it: optional white space and sign,
// then decimal digits up to the first other character; no digits read as 0.
int LeadingInt(std::string_view text);
int LeadingInt(std::wstring_view text);

// Decimal text of an integer, as std::to_wstring writes it.
std::wstring DecimalText(long long value);

// printf-style text made by the system C library's own formatter, which the
// executable imports instead of linking a second one. Integers, characters,
// %ls strings and hexadecimal only: its floating-point rounding differs from
// the C++ runtime's. Texts longer than the formatter allows come back empty.
std::wstring FormatText(const wchar_t* format, ...);

// "%.1f" of a value from 0 up to 1e15: the exact binary value rounded to one
// decimal, a tie to the even digit (what the C++ runtime's printf writes).
// Values outside that range are held to it (NaN counts as 0).
std::wstring OneDecimalText(double value);

// Lower/upper-case hexadecimal text of a byte string.
std::string HexLower(const unsigned char* bytes, size_t size);
std::string HexUpper(const unsigned char* bytes, size_t size);

}  // namespace torva
