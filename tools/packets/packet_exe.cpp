// Executable test packet: "\"own path\" <parameter string>".
// Built a second time as "swapped", a valid packet that must never be the one run.

#include <windows.h>

#include <string>

#include "PacketInstall.h"

#ifndef TORVA_PACKET_KIND
#define TORVA_PACKET_KIND L"exe"
#endif

namespace {

// The parameter string is everything after the quoted own path and one space.
std::wstring ParameterString(const wchar_t* commandLine) {
    std::wstring line = commandLine ? commandLine : L"";
    size_t start = 0;
    if (!line.empty() && line[0] == L'"') {
        const size_t close = line.find(L'"', 1);
        start = close == std::wstring::npos ? line.size() : close + 1;
    } else {
        const size_t space = line.find(L' ');
        start = space == std::wstring::npos ? line.size() : space;
    }
    if (start < line.size() && line[start] == L' ')
        ++start;
    return line.substr(start);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    return RunPacketInstall(::GetModuleHandleW(nullptr), TORVA_PACKET_KIND,
                            ParameterString(::GetCommandLineW()));
}
