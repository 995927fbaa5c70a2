#pragma once
// Libraries loaded at run time come from the system folder only, so that a DLL
// planted beside a downloaded installer is never picked up.

#include <windows.h>

#include <cstddef>

#include "base/UniqueAny.h"

namespace torva {

// Loads `name` (a bare file name such as L"wtsapi32.dll") from the system folder.
unique_hmodule LoadSystemLibrary(const wchar_t* name);

// Restricts the process's default DLL search path to the system folder and
// removes the current directory from it. Called first thing at start-up.
// Where the system lacks SetDefaultDllDirectories (Windows 7 without its
// update), the delay-loaded system libraries are loaded here by their full
// path in the system folder instead, so that their first use finds them loaded
// and never searches the executable's folder.
void HardenDllSearchPath();

// The system libraries the executable imports with delay (the build's
// torva_delay_import list), as bare file names; `count` receives their number.
const wchar_t* const* DelayLoadedSystemLibraries(size_t& count);

// HardenDllSearchPath as on a system with (true) or without (false) the
// search flags; for tests.
void HardenDllSearchPathAs(bool systemHasSearchFlags);

// Typed GetProcAddress.
template <typename Fn>
Fn GetProc(HMODULE module, const char* name) {
    if (!module)
        return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

}  // namespace torva
