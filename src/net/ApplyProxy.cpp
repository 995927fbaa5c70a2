#include "net/ApplyProxy.h"

#include "net/ProxySettings.h"

CURLcode ApplyProxy(CURL* curl) {
    if (!curl)
        return CURLE_OK;
    // Read afresh on every call: the installed product may change the settings.
    ProxySettings settings;
    ResolveProxy(DefaultProxyRegistry(), settings);
    return SetProxyOptions(curl, settings);
}
