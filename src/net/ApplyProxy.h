#pragma once
// Proxy of the configuration fetch and the packet downloads, from the
// product's proxy settings or the system's Internet settings.

#include <curl/curl.h>

// Sets the proxy options on `curl`; CURLE_OK when no proxy is needed or all
// options were set, else the code of the first option that failed.
CURLcode ApplyProxy(CURL* curl);
