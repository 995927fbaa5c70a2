// Library test packet: the installer calls InstallPacket with the parameter string.

#include <windows.h>

#include "PacketInstall.h"

namespace {
HMODULE g_self = nullptr;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_self = instance;
    return TRUE;
}

extern "C" __declspec(dllexport) DWORD WINAPI InstallPacket(const wchar_t* params) {
    return static_cast<DWORD>(RunPacketInstall(g_self, L"dll", params ? params : L""));
}
