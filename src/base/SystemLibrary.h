#pragma once
// Libraries loaded at run time come from the system folder only, so that a DLL
// planted beside a downloaded installer is never picked up.

#include <windows.h>

#include "base/UniqueAny.h"

namespace torva {

// Loads `name` (a bare file name such as L"wtsapi32.dll") from the system folder.
unique_hmodule LoadSystemLibrary(const wchar_t* name);

// Restricts the process's default DLL search path to the system folder and
// removes the current directory from it. Called first thing at start-up.
void HardenDllSearchPath();

// Typed GetProcAddress.
template <typename Fn>
Fn GetProc(HMODULE module, const char* name) {
    if (!module) return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

}  // namespace torva
