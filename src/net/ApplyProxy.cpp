#include "net/ApplyProxy.h"

#include "base/StringConv.h"
#include "net/AutoProxy.h"
#include "net/ProxySettings.h"

CURLcode ApplyProxy(CURL* curl, const std::string& url) {
    if (!curl)
        return CURLE_OK;
    // Read afresh on every call: the installed product may change the settings.
    // Only the automatic configuration's answers are kept, per host, for the run.
    ProxySettings settings;
    ResolveProxy(DefaultProxyRegistry(), settings);
    if (settings.bAutoConfig)
        AutoProxyForRun().Resolve(torva::AnsiToWide(url), settings);
    return SetProxyOptions(curl, settings);
}
