#pragma once
// The city lookup service exchange and the VPN connection test used by two
// check leaves.

#include <string>

// True when a valid, non-error reply arrived; `text` is then the JSON reply.
bool RequestCityInfo(std::wstring& text);

// True when the dial-up connection list was read; `found` tells whether an
// active VPN connection is among them.
bool IsVpnConnected(bool& found);
