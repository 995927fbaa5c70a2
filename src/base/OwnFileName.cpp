#include "base/OwnFileName.h"

#include <vector>

#include "base/ModulePath.h"
#include "base/StringConv.h"

namespace torva {
namespace {

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}
bool IsAlnum(wchar_t c) {
    return IsDigit(c) || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

// Length of "_v[0-9]+" at `pos`, 0 when it does not match there.
size_t MatchVersionGroup(const std::wstring& s, size_t pos) {
    if (pos + 2 >= s.size() || s[pos] != L'_' || s[pos + 1] != L'v' || !IsDigit(s[pos + 2]))
        return 0;
    size_t end = pos + 2;
    while (end < s.size() && IsDigit(s[end])) ++end;
    return end - pos;
}

// Length of "_[a-z0-9A-Z]{6,}" at `pos`, 0 when it does not match there.
size_t MatchChannelGroup(const std::wstring& s, size_t pos) {
    if (pos >= s.size() || s[pos] != L'_')
        return 0;
    size_t end = pos + 1;
    while (end < s.size() && IsAlnum(s[end])) ++end;
    return end - pos - 1 >= 6 ? end - pos : 0;
}

}  // namespace

OwnVersion ParseOwnVersion(const std::wstring& ownName) {
    const size_t underscore = ownName.rfind(L'_');
    const std::wstring tail =
        underscore == std::wstring::npos ? ownName : ownName.substr(underscore + 1);
    std::vector<std::wstring> pieces;
    size_t start = 0;
    while (start <= tail.size() && pieces.size() < 4) {
        size_t dot = tail.find(L'.', start);
        if (dot == std::wstring::npos)
            dot = tail.size();
        if (dot > start)
            pieces.push_back(tail.substr(start, dot - start));
        start = dot + 1;
    }
    int parts[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < pieces.size(); ++i) parts[i] = LeadingInt(pieces[i]);
    OwnVersion version;
    version.a = parts[0] ? parts[0] : 1;
    version.b = parts[1] ? parts[1] : 1;
    version.c = parts[2] ? parts[2] : 1;
    version.d = parts[3] ? parts[3] : 1;
    return version;
}

// The name is read as the pattern ^*PDF(_v[0-9]+)*(_[a-z0-9A-Z]{6,})*(.*)$
// searched from the first "PDF": both repeated groups are greedy and the rest
// matches anything, so the first greedy reading is the match, and a group
// keeps the text of its last repetition.
NameTags ParseNameTags(const std::wstring& ownName) {
    NameTags tags;
    const size_t pdf = ownName.find(L"PDF");
    if (pdf == std::wstring::npos)
        return tags;
    size_t pos = pdf + 3;
    for (size_t length; (length = MatchVersionGroup(ownName, pos)) != 0; pos += length)
        tags.strVersion = ownName.substr(pos + 2, length - 2);
    for (size_t length; (length = MatchChannelGroup(ownName, pos)) != 0; pos += length)
        tags.strChannel = ownName.substr(pos + 1, length - 1);
    return tags;
}

OwnVersion GetOwnVersion() {
    return ParseOwnVersion(GetOwnName());
}
NameTags GetNameTags() {
    return ParseNameTags(GetOwnName());
}

}  // namespace torva
