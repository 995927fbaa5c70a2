#pragma once
// Re-pointing a folder the way an attacker would: the folder is renamed away
// and a directory link to another folder takes its name.

#include <string>

// Makes `link` a directory link to `target`: a junction where the system
// creates one; under Wine, which refuses junctions (FSCTL_SET_REPARSE_POINT
// answers ERROR_NOT_SUPPORTED), a host symbolic link, which Wine follows the
// same way. `link` must not exist.
bool LinkFolder(const std::wstring& link, const std::wstring& target);
// Removes the link itself, never what it points to.
bool RemoveFolderLink(const std::wstring& link);
// True under Wine.
bool RunningUnderWine();
