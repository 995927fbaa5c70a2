/*
 * Reads profile-style text from string views: FindValue splits the text on '\n', trims each line,
 * tracks whether the wanted section is open, and copies only the value it returns. ParseInt reads
 * a leading decimal or hexadecimal integer and saturates it to the int range. The helpers fold and
 * compare ASCII case only, so non-ASCII names must match exactly.
 */
#include "skin/resources/VxProfileText.h"

#include <climits>

namespace VxProfileText {

namespace {

bool IsBlank(wchar_t c) {
    // '\n' is absent because lines are already split on it; '\r' here strips the end of CRLF
    // lines.
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\v' || c == L'\f';
}

std::wstring_view Trim(std::wstring_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

wchar_t LowerAscii(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

int DigitValue(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    // 99 exceeds any base, so ParseInt stops at the first non-digit.
    return 99;
}

}  // namespace

bool FindValue(std::wstring_view text, std::wstring_view section, std::wstring_view key,
               std::wstring& value) {
    bool inSection = false;
    bool sectionSeen = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring_view::npos)
            end = text.size();
        const std::wstring_view line = Trim(text.substr(start, end - start));
        // After a last line without '\n', start becomes size + 1 and the loop ends.
        start = end + 1;
        if (line.empty())
            continue;
        if (line.front() == L'[') {
            // Only the first section of the name counts.
            if (sectionSeen)
                return false;
            const size_t close = line.find(L']');
            const std::wstring_view name =
                Trim(line.substr(1, close == std::wstring_view::npos ? line.npos : close - 1));
            inSection = EqualsNoCase(name, section);
            sectionSeen = inSection;
            continue;
        }
        if (!inSection)
            continue;
        const size_t equals = line.find(L'=');
        // A line without '=' uses the whole line as its name, so a bare key matches and yields an
        // empty value.
        const std::wstring_view name = Trim(line.substr(0, equals));
        if (!EqualsNoCase(name, key))
            continue;
        std::wstring_view found =
            equals == std::wstring_view::npos ? std::wstring_view() : Trim(line.substr(equals + 1));
        // Quotes go only as a matching pair: "'abc'" gives abc, a mismatched pair such as "\"abc'"
        // stays as written, and "\"\"" gives an empty value.
        if (found.size() >= 2 && (found.front() == L'"' || found.front() == L'\'') &&
            found.back() == found.front()) {
            found = found.substr(1, found.size() - 2);
        }
        value.assign(found);
        return true;
    }
    return false;
}

int ParseInt(std::wstring_view value) {
    size_t i = 0;
    while (i < value.size() && IsBlank(value[i])) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == L'-' || value[i] == L'+')) {
        negative = value[i] == L'-';
        ++i;
    }
    int base = 10;
    // Both the '0' and the 'x' must be present; "-0x10" reads as -16, and "0x" with nothing after
    // it reads as 0.
    if (i + 1 < value.size() && value[i] == L'0' &&
        (value[i + 1] == L'x' || value[i + 1] == L'X')) {
        base = 16;
        i += 2;
    }
    long long magnitude = 0;
    for (; i < value.size(); ++i) {
        const int digit = DigitValue(value[i]);
        if (digit >= base)
            break;
        // Held just past the int range: enough to saturate either end.
        if (magnitude <= static_cast<long long>(INT_MAX) + 1)
            magnitude = magnitude * base + digit;
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX)
        return INT_MAX;
    if (signedValue < INT_MIN)
        return INT_MIN;
    return static_cast<int>(signedValue);
}

}  // namespace VxProfileText
