#pragma once
// Connectivity probe: ICMP echo to a well-known host.

#include <string>

// Echo replies received from `host` (0, 1 or 2); 0 when ICMP is not
// available, -1 when the sockets layer or the name lookup fails.
int ProbeHost(const std::wstring& host);
