#pragma once
// The system's automatic proxy configuration through WinHTTP, loaded from the
// system folder on first use.

#include <memory>

#include "net/AutoProxy.h"

std::shared_ptr<IAutoProxySystem> MakeWinHttpAutoProxySystem();
