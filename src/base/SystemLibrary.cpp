#include "base/SystemLibrary.h"

#include <string>

namespace torva {

unique_hmodule LoadSystemLibrary(const wchar_t* name) {
    HMODULE module = ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module && ::GetLastError() == ERROR_INVALID_PARAMETER) {
        // Systems without the search-flag update: build the full path ourselves.
        wchar_t folder[MAX_PATH];
        const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return unique_hmodule();
        std::wstring path(folder, length);
        path += L'\\';
        path += name;
        module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    return unique_hmodule(module);
}

void HardenDllSearchPath() {
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    using SetDllDirectoryFn = BOOL(WINAPI*)(LPCWSTR);
    if (auto setDefault = GetProc<SetDefaultDllDirectoriesFn>(kernel, "SetDefaultDllDirectories"))
        setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Drops the current directory from the legacy search order as well.
    if (auto setDir = GetProc<SetDllDirectoryFn>(kernel, "SetDllDirectoryW")) setDir(L"");
}

}  // namespace torva
