#pragma once
// Proxy of every transfer (configuration, packets, reports, city lookup), from
// the product's proxy settings or the system's Internet settings, whose
// automatic configuration is asked for the address of the transfer.

#include <curl/curl.h>

#include <string>

// Sets the proxy options on `curl` for a transfer to `url` (the 8-bit address
// given to libcurl); CURLE_OK when no proxy is needed or all options were set,
// else the code of the first option that failed.
CURLcode ApplyProxy(CURL* curl, const std::string& url);
