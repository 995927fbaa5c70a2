#pragma once
// What kind of Windows image a file holds, read from its headers only.

#include <string>

enum class PeImageKind {
    NotAnImage,  // unreadable, or no valid DOS and NT headers
    Program,     // an executable image that is not a library
    Library,     // a library image
};

PeImageKind GetPeImageKind(const std::wstring& path);

// "X:\..." — a path that names one file without consulting any search path
// or the current directory.
bool IsFullDrivePath(const std::wstring& path);
