#pragma once
// What the registry leaves share: the root names and the choice of views.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string_view>

// "hkcr", "hkcu", "hklm", "hkus" (any case); null for any other name.
HKEY RegistryRootFromName(std::wstring_view name);

// Runs `query` with the access of each view to look in. In a 32-bit process
// on 64-bit Windows a leaf with wow64 0 looks in the 64-bit view first and
// then in the 32-bit view; any other wow64 looks only in the 32-bit view.
// Elsewhere there is one view, KEY_READ alone.
bool QueryRegistryViews(bool wow, int32_t wow64, const std::function<bool(REGSAM)>& query);
