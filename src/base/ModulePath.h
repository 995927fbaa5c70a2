#pragma once
// The front end's own executable: its path and the parts of its file name that
// carry the channel, try number, version and tags.

#include <string>

namespace torva {

std::wstring GetOwnExePath();    // full path
std::wstring GetOwnDirectory();  // without trailing backslash
std::wstring GetOwnFileName();   // file name with extension, no folder
std::wstring GetOwnName();       // file name without folder and without its last extension

// Tests pose as an executable of another name. Empty restores the real one.
void SetOwnExePathForTest(const std::wstring& path);

}  // namespace torva
