#pragma once
// Resolution of the proxy from the registry, kept apart from setting the
// libcurl options so that the registry rules can be tested without a proxy.

#include <windows.h>
#include <curl/curl.h>

#include <cstddef>
#include <string>

enum class ProxyType { Unset, Http, Socks5 };

// Values of the product's "Proxy Mode".
enum ProxyMode : DWORD {
    kProxyModeNone = 0,     // no proxy
    kProxyModeSystem = 1,   // the system's Internet settings
    kProxyModeHttp = 2,     // HTTP proxy of the product's settings
    kProxyModeSocks5 = 3,   // SOCKS5 proxy of the product's settings
    kProxyModeUntyped = 4,  // proxy of the product's settings, libcurl's default type
};

constexpr size_t kProxyTextChars = 260;  // longest host, user name or password read
constexpr long kDefaultProxyPort = 80;

// One resolved proxy. The credentials sit in fixed buffers that are wiped on
// destruction, so no copy of them outlives the call that applies them. A proxy
// without basic credentials may sign in with the user's own account (NTLM or
// Negotiate through the system), which needs no password here at all.
struct ProxySettings {
    bool bUse = false;
    // The system's settings were chosen and name no proxy host: the user's
    // automatic configuration decides (AutoProxy.h).
    bool bAutoConfig = false;
    ProxyType type = ProxyType::Unset;
    std::wstring strHost;
    long nPort = kDefaultProxyPort;
    bool bBasicAuth = false;
    wchar_t szUser[kProxyTextChars + 1] = {};
    wchar_t szPassword[kProxyTextChars + 1] = {};

    ProxySettings() = default;
    ProxySettings(const ProxySettings&) = delete;
    ProxySettings& operator=(const ProxySettings&) = delete;
    ~ProxySettings();
};

// Where the settings live: the product's key and the system's Internet
// settings key, both below `hRoot`.
struct ProxyRegistry {
    HKEY hRoot;
    std::wstring strProductKey;
    std::wstring strInternetKey;
};

// HKEY_CURRENT_USER, the product's proxy key and the system's Internet settings.
ProxyRegistry DefaultProxyRegistry();

// Reads the settings afresh; `out.bUse` is false when no proxy is to be set,
// `out.bAutoConfig` true when the system's automatic configuration is to be asked.
void ResolveProxy(const ProxyRegistry& where, ProxySettings& out);

// A system "ProxyServer" text: type, host and port of its socks= or http=
// entry, or of the whole text.
void ParseSystemProxyServer(const std::wstring& server, ProxySettings& out);

// Sets type, port, host and, with authorization, basic credentials; an HTTP
// proxy without them may ask for NTLM or Negotiate, answered with the current
// user's account. Without a proxy the transfer goes direct, never through one
// named by the environment. Stops at the first option that fails and returns its code.
CURLcode SetProxyOptions(CURL* curl, const ProxySettings& settings);
