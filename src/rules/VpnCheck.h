#pragma once
// The VPN test behind IsVpnConnected, with the connection enumeration as a
// seam: tests hand in a fake instead of the system's RasEnumConnectionsW.

#include <windows.h>
#include <ras.h>

// RasEnumConnectionsW's signature.
using RasEnumConnectionsFn = DWORD(WINAPI*)(LPRASCONNW, LPDWORD, LPDWORD);

// Byte size of the single entry that the sizing call passes on Windows XP.
constexpr DWORD kXpSizingEntryBytes = 52;

// Enumerates the active dial-up connections through `enumerate`; true when the
// list was read, `found` telling whether one of them is of the VPN device type.
// `isXp` selects the XP form of the sizing call.
bool FindVpnConnection(RasEnumConnectionsFn enumerate, bool isXp, bool& found);
