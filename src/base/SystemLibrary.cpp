#include "base/SystemLibrary.h"

#include <string>

namespace torva {

namespace {

// By the full path in the system folder, with no search at all.
HMODULE LoadFromSystemFolder(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    std::wstring path(folder, length);
    path += L'\\';
    path += name;
    return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

unique_hmodule LoadSystemLibrary(const wchar_t* name) {
    HMODULE module = ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Systems without the search-flag update: the full path instead.
    if (!module && ::GetLastError() == ERROR_INVALID_PARAMETER)
        module = LoadFromSystemFolder(name);
    return unique_hmodule(module);
}

namespace {

// comctl32 is delay-loaded as well, but the manifest binds it to its
// side-by-side assembly, which the loader finds by full path before any
// search; loading the system folder's older copy here would only add a second one.
const wchar_t* const kDelayLoaded[] = {L"gdiplus.dll", L"crypt32.dll", L"bcrypt.dll",
                                       L"oleacc.dll"};

}  // namespace

const wchar_t* const* DelayLoadedSystemLibraries(size_t& count) {
    count = sizeof(kDelayLoaded) / sizeof(kDelayLoaded[0]);
    return kDelayLoaded;
}

void HardenDllSearchPathAs(bool systemHasSearchFlags) {
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    using SetDllDirectoryFn = BOOL(WINAPI*)(LPCWSTR);
    auto setDefault = systemHasSearchFlags
                          ? GetProc<SetDefaultDllDirectoriesFn>(kernel, "SetDefaultDllDirectories")
                          : nullptr;
    if (!setDefault || !setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        // Kept loaded for the life of the process: the delay-load stubs bind to them.
        for (const wchar_t* name : kDelayLoaded) LoadFromSystemFolder(name);
    }
    // Drops the current directory from the legacy search order as well.
    if (auto setDir = GetProc<SetDllDirectoryFn>(kernel, "SetDllDirectoryW"))
        setDir(L"");
}

void HardenDllSearchPath() {
    HardenDllSearchPathAs(true);
}

}  // namespace torva
