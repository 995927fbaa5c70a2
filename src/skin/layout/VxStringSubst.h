#pragma once
// %strN% tokens in layout texts: each is replaced by string N of the string
// table (nothing when the table lacks it). A token with N <= 0, or without its
// closing "%", ends substitution and the rest stays as written.

#include <functional>
#include <string>

class VxStringSubst {
public:
    // String N, or null when the table has no such id.
    using Lookup = std::function<const wchar_t*(int id)>;

    // With the program's string table.
    static std::wstring Substitute(std::wstring text);
    static std::wstring Substitute(std::wstring text, const Lookup& lookup);
};
