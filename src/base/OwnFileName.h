#pragma once
// Readings of the front end's own file name: its version ("..._a.b.c.d") and
// its version and channel tags. Packet names and reports both carry them.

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

}  // namespace torva
