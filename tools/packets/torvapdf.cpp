// Stand-in for the installed product: records how it was started, then ends.

#include <windows.h>

#include <string>

#include "base/StringConv.h"
#include "base/UniqueAny.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    wchar_t own[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, own, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return 1;
    std::wstring path(own, length);
    path = path.substr(0, path.find_last_of(L'\\') + 1) + L"torvapdf_log.txt";

    const std::string line = torva::WideToUtf8(::GetCommandLineW()) + "\r\n";
    torva::unique_hfile file(::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return 1;
    DWORD written = 0;
    ::WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    return 0;
}
