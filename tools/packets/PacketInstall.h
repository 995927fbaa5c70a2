#pragma once
// The work shared by the executable and the library test packet: install the
// stand-in product into the folder named by the parameter string, register
// its uninstall entry and record what the packet received.

#include <windows.h>

#include <string>

struct PacketRequest {
    std::wstring strInstallPath;   // "/installpath:" value, without quotes
    std::wstring strUninstallKey;  // "/uninstkey:" value, else the product's own key
    bool bRegister = true;         // "/noregister" leaves no uninstall entry
    int nResult = 0;               // "/result:N": exit code or return value
    std::wstring strWaitWhile;     // "/waitwhile:": the run lasts while this file exists
};

// Value of `/name:` — quoted values run to the next quote, others to the next space.
bool FindSwitchValue(const std::wstring& params, const std::wstring& name, std::wstring& value);
PacketRequest ParsePacketParams(const std::wstring& params);

// Installs, registers and records; returns the requested result (0 by default),
// or -1 when the product could not be installed.
int RunPacketInstall(HMODULE self, const wchar_t* kind, const std::wstring& params);
