// Direct connection in place of the network layer's proxy code, linked only
// while that code is not in the tree.
#include "net/ApplyProxy.h"

CURLcode ApplyProxy(CURL*) { return CURLE_OK; }
