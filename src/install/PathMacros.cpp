#include "install/PathMacros.h"

#include <windows.h>

#include <cstdlib>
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
    if (length == 0 || length > kMaxExpanded)
        return std::nullopt;
    std::wstring value(buffer);
    // An undefined variable comes back unexpanded; a path built on it would be
    // relative to whatever the current directory happens to be.
    if (value.empty() || value == macro)
        return std::nullopt;
    return value;
}

std::optional<std::wstring> DirectoryOfModule(HMODULE module) {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(module, buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::nullopt;
    std::wstring path(buffer, length);
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return std::nullopt;
    return path.substr(0, slash);
}

std::optional<std::wstring> MacroValue(const Macro& macro) {
    wchar_t buffer[MAX_PATH] = {};
    switch (macro.kind) {
        case MacroKind::Environment:
            return ExpandEnvironmentMacro(macro.text);
        case MacroKind::SystemDir: {
            const UINT length = ::GetSystemDirectoryW(buffer, MAX_PATH);
            if (length == 0 || length >= MAX_PATH)
                return std::nullopt;
            return std::wstring(buffer, length);
        }
        case MacroKind::WindowsDir: {
            const UINT length = ::GetWindowsDirectoryW(buffer, MAX_PATH);
            if (length == 0 || length >= MAX_PATH)
                return std::nullopt;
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
            if (dir.empty())
                return std::nullopt;
            return dir;
        }
    }
    return std::nullopt;
}

// Builds the result in one pass: replacing in place would move the rest of the
// text once per occurrence, which is quadratic in the length of the path.
std::wstring ReplaceAll(const std::wstring& text, const std::wstring& from,
                        const std::wstring& to) {
    std::wstring out;
    out.reserve(text.size());
    size_t start = 0;
    for (size_t pos = text.find(from); pos != std::wstring::npos; pos = text.find(from, start)) {
        out.append(text, start, pos - start);
        out += to;
        start = pos + from.size();  // the replacement itself is never searched again
    }
    out.append(text, start, std::wstring::npos);
    return out;
}

// Fills the first run of question marks; later runs stay as they are.
void FillRandomDigits(std::wstring& text) {
    static constexpr wchar_t kHexDigits[] = L"0123456789ABCDEF";  // as "%X" writes them
    size_t pos = text.find(L'?');
    if (pos == std::wstring::npos)
        return;
    std::srand(::GetTickCount());
    for (; pos < text.size() && text[pos] == L'?'; ++pos) text[pos] = kHexDigits[std::rand() % 16];
}

}  // namespace

void NormalisePathSeparators(std::wstring& path) {
    // One pass: a backslash is kept only when the last kept character is not one.
    size_t kept = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        const wchar_t c = path[i] == L'/' ? L'\\' : path[i];
        if (c == L'\\' && kept > 0 && path[kept - 1] == L'\\')
            continue;
        path[kept++] = c;
    }
    path.resize(kept);
}

bool ExpandPathMacros(std::wstring& path) {
    if (path.empty())
        return false;
    const Macro* found = nullptr;
    for (const Macro& macro : kMacros) {
        if (path.find(macro.text) != std::wstring::npos) {
            found = &macro;
            break;
        }
    }
    if (!found)
        return false;
    const std::optional<std::wstring> value = MacroValue(*found);
    if (!value)
        return false;

    std::wstring result = ReplaceAll(path, found->text, *value);
    FillRandomDigits(result);
    NormalisePathSeparators(result);
    path = result;
    return true;
}
