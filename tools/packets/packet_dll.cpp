// Library test packet: the installer calls InstallPacket with the parameter string.
// Built a second time as "swapped", a valid packet that must never be the one run.

#include <windows.h>

#include "PacketInstall.h"

#ifndef TORVA_PACKET_KIND
#define TORVA_PACKET_KIND L"dll"
#endif

namespace {
HMODULE g_self = nullptr;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        g_self = instance;
    return TRUE;
}

extern "C" __declspec(dllexport) DWORD WINAPI InstallPacket(const wchar_t* params) {
    return static_cast<DWORD>(RunPacketInstall(g_self, TORVA_PACKET_KIND, params ? params : L""));
}
