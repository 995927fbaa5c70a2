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

// Lower/upper-case hexadecimal text of a byte string.
std::string HexLower(const unsigned char* bytes, size_t size);
std::string HexUpper(const unsigned char* bytes, size_t size);

}  // namespace torva
