#pragma once
// Names of downloaded packets: they carry the front end's own version and its
// version and channel tags, all read from the front end's own file name.

#include <string>

namespace torva {

struct OwnVersion {
    int a = 1;
    int b = 1;
    int c = 1;
    int d = 1;
};

struct NameTags {
    std::wstring strVersion;  // digits after "_v", empty when absent
    std::wstring strChannel;  // six or more letters/digits after "_", empty when absent
};

// Of the running front end (its own name without folder and last extension).
OwnVersion GetOwnVersion();
NameTags GetNameTags();

// The same readings of a given own name.
OwnVersion ParseOwnVersion(const std::wstring& ownName);
NameTags ParseNameTags(const std::wstring& ownName);

// "TVPDF_v..._a.b.c.d" without extension.
std::wstring MakePacketName(const NameTags& tags, const OwnVersion& version);

// The configured packet path (macros expanded) with its file name replaced by
// the packet name; the extension is kept.
std::wstring MakePacketPath(const std::wstring& configuredPath);

}  // namespace torva
