/*
 * Finds the running executable's path, folder, file name and bare name, each derived from one full
 * path. That path comes from GetModuleFileNameW unless a test override is set.
 */
#include "base/ModulePath.h"

#include <windows.h>

#include <vector>

namespace torva {
namespace {
std::wstring g_overridePath;  // written by tests before threads start
}

std::wstring GetOwnExePath() {
    if (!g_overridePath.empty())
        return g_overridePath;
    // GetModuleFileNameW returns the full buffer size when it truncates, so only a shorter result
    // is complete; otherwise the buffer doubles (260, 520, 1040, and so on) and the call is
    // retried.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring GetOwnDirectory() {
    std::wstring path = GetOwnExePath();
    const size_t slash = path.find_last_of(L"\\/");
    // A path with no separator yields an empty folder.
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring GetOwnFileName() {
    std::wstring path = GetOwnExePath();
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring GetOwnName() {
    std::wstring name = GetOwnFileName();
    const size_t dot = name.rfind(L'.');
    // Only the last extension goes: "a.b.exe" gives "a.b".
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

void SetOwnExePathForTest(const std::wstring& path) {
    g_overridePath = path;
}

}  // namespace torva
