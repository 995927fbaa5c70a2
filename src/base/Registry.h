#pragma once
// Small registry readers and writers; every failure is a neutral result.

#include <windows.h>

#include <string>

#include "base/UniqueAny.h"

namespace torva {

// Opens `subKey` for reading; `extraAccess` adds a view flag (KEY_WOW64_32KEY/64KEY).
unique_hkey OpenRegKey(HKEY root, const std::wstring& subKey, REGSAM access = KEY_READ);

// REG_SZ or REG_EXPAND_SZ (unexpanded), cut at the first NUL. False when missing or of another
// type.
bool ReadRegString(HKEY key, const wchar_t* name, std::wstring& value);
bool ReadRegString(HKEY root, const std::wstring& subKey, const wchar_t* name, std::wstring& value,
                   REGSAM view = 0);
// REG_DWORD only.
bool ReadRegDword(HKEY key, const wchar_t* name, DWORD& value);
bool ReadRegDword(HKEY root, const std::wstring& subKey, const wchar_t* name, DWORD& value,
                  REGSAM view = 0);

bool WriteRegString(HKEY key, const wchar_t* name, const std::wstring& value);
bool WriteRegDword(HKEY key, const wchar_t* name, DWORD value);

}  // namespace torva
