#pragma once
// Machine identity tokens carried by reports and the city lookup: all three are
// 32-character hexadecimal texts.

#include <windows.h>

#include <string>

std::wstring GetUuid();   // stored or new; upper case; written back to both roots
std::wstring GetDid();    // stored or computed from the hardware and stored
std::wstring GetIdex();   // stored value or empty; never created
std::wstring MakeUuid();  // new random token, lower case
std::wstring MakeDid();   // hardware digest, upper case

// "HKEY_LOCAL_MACHINE\Software\X" -> root and "Software\X"; false for an unknown root.
bool ParseRegistryPath(const std::wstring& fullPath, HKEY& root, std::wstring& subKey);
