#pragma once
// Registry facts about the installed product: its uninstall entry and its
// uninstall history.

#include <windows.h>

#include <string>

bool IsProductInstalled();
std::wstring GetProductFolder();           // with trailing backslash; empty when unavailable
std::wstring GetProductUninstallString();  // raw value; empty when missing
DWORD GetUninstallCount();
DWORD GetUninstallTime();
