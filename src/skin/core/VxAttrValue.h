#pragma once
// Attribute value reading shared by styles and elements: decimal integers,
// hexadecimal flags and font codes, RRGGBB colours.

#include <windows.h>

#include <string_view>

// "No colour": background not filled, device-context text colour kept.
constexpr COLORREF kVxNoColor = static_cast<COLORREF>(-1);

// Leading decimal number with optional sign (as atoi); 0 when not a number.
int VxParseInt(std::string_view text);
int VxParseInt(std::wstring_view text);

// Hexadecimal digits 0-9, a-f, A-F read as one unsigned number up to the end
// of the text; any other character makes the whole value 0.
DWORD VxParseHex(std::string_view text);
DWORD VxParseHex(std::wstring_view text);

// Font code: VxParseHex kept to 16 bits.
WORD VxParseFontCode(std::string_view text);
WORD VxParseFontCode(std::wstring_view text);

// "RRGGBB" as a COLORREF; each pair that is not hexadecimal (or missing) reads as 0.
COLORREF VxParseColor(std::string_view text);
COLORREF VxParseColor(std::wstring_view text);
