#pragma once
// The settings file's "[section]" and "key=value" lines read from text already
// in memory, the way the system's profile functions read them: names compare
// without regard to ASCII case, the first section and the first key of a name
// win, blanks around names and values go, and one pair of matching quotes
// around a value goes. Kept free of system calls so that it can be fuzzed.

#include <string>
#include <string_view>

namespace VxProfileText {

// The value of `key` in `section`; false when either is missing.
bool FindValue(std::wstring_view text, std::wstring_view section, std::wstring_view key,
               std::wstring& value);

// Leading blanks, an optional sign, then decimal digits, or hexadecimal ones
// after "0x"; reading stops at the first other character. No digits read as
// 0; values beyond the int range are held at its ends.
int ParseInt(std::wstring_view value);

}  // namespace VxProfileText
