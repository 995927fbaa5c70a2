#include "install/PathMacros.h"

#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <optional>

#include "base/ModulePath.h"

namespace {

enum class MacroKind { Environment, SystemDir, WindowsDir, CodeModuleDir, ExeDir };

struct Macro {
    const wchar_t* text;
    MacroKind kind;
};

// Order matters: only the first one found in a path is expanded.
constexpr Macro kMacros[] = {
    {L"%ALLUSERSPROFILE%", MacroKind::Environment},
    {L"%APPDATA%", MacroKind::Environment},
    {L"%TEMP%", MacroKind::Environment},
    {L"%SYSTEM%", MacroKind::SystemDir},
    {L"%WINDOWS%", MacroKind::WindowsDir},
    {L"%CUR_MODULE%", MacroKind::CodeModuleDir},
    {L"%CUR_EXE_MODULE%", MacroKind::ExeDir},
    {L"%CUR_DIR%", MacroKind::ExeDir},
};

constexpr DWORD kMaxExpanded = 259;  // characters, terminating NUL included

std::optional<std::wstring> ExpandEnvironmentMacro(const wchar_t* macro) {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = ::ExpandEnvironmentStringsW(macro, buffer, MAX_PATH);
    if (length == 0 || length > kMaxExpanded) return std::nullopt;
    std::wstring value(buffer);
    // An undefined variable comes back unexpanded; a path built on it would be
    // relative to whatever the current directory happens to be.
    if (value.empty() || value == macro) return std::nullopt;
    return value;
}

std::optional<std::wstring> DirectoryOfModule(HMODULE module) {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(module, buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::nullopt;
    std::wstring path(buffer, length);
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return std::nullopt;
    return path.substr(0, slash);
}

std::optional<std::wstring> MacroValue(const Macro& macro) {
    wchar_t buffer[MAX_PATH] = {};
    switch (macro.kind) {
    case MacroKind::Environment:
        return ExpandEnvironmentMacro(macro.text);
    case MacroKind::SystemDir: {
        const UINT length = ::GetSystemDirectoryW(buffer, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return std::nullopt;
        return std::wstring(buffer, length);
    }
    case MacroKind::WindowsDir: {
        const UINT length = ::GetWindowsDirectoryW(buffer, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return std::nullopt;
        return std::wstring(buffer, length);
    }
    case MacroKind::CodeModuleDir: {
        HMODULE module = nullptr;
        if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                      GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                  reinterpret_cast<LPCWSTR>(&kMacros), &module))
            return std::nullopt;
        return DirectoryOfModule(module);
    }
    case MacroKind::ExeDir: {
        std::wstring dir = torva::GetOwnDirectory();
        if (dir.empty()) return std::nullopt;
        return dir;
    }
    }
    return std::nullopt;
}

void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to) {
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::wstring::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();  // the replacement itself is never searched again
    }
}

// Fills the first run of question marks; later runs stay as they are.
void FillRandomDigits(std::wstring& text) {
    size_t pos = text.find(L'?');
    if (pos == std::wstring::npos) return;
    std::srand(::GetTickCount());
    for (; pos < text.size() && text[pos] == L'?'; ++pos) {
        wchar_t digit[4] = {};
        std::swprintf(digit, 4, L"%X", static_cast<unsigned>(std::rand() % 16));
        text[pos] = digit[0];
    }
}

}  // namespace

void NormalisePathSeparators(std::wstring& path) {
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    size_t pos;
    while ((pos = path.find(L"\\\\")) != std::wstring::npos) path.erase(pos, 1);
}

bool ExpandPathMacros(std::wstring& path) {
    if (path.empty()) return false;
    const Macro* found = nullptr;
    for (const Macro& macro : kMacros) {
        if (path.find(macro.text) != std::wstring::npos) {
            found = &macro;
            break;
        }
    }
    if (!found) return false;
    const std::optional<std::wstring> value = MacroValue(*found);
    if (!value) return false;

    std::wstring result = path;
    ReplaceAll(result, found->text, *value);
    FillRandomDigits(result);
    NormalisePathSeparators(result);
    path = result;
    return true;
}
