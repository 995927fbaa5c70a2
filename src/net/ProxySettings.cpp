#include "net/ProxySettings.h"

#include "base/DeploySettings.h"
#include "base/Registry.h"
#include "base/StringConv.h"
#include "base/UniqueAny.h"

namespace {

const wchar_t kInternetSettingsKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// Longest 8-bit form of one UTF-16 code unit in any ANSI code page (UTF-8 included).
constexpr size_t kMaxBytesPerUnit = 3;

// A REG_SZ of at most kProxyTextChars characters into `buffer`; empty when
// missing, of another type or too long.
void ReadText(HKEY key, const wchar_t* name, wchar_t (&buffer)[kProxyTextChars + 1]) {
    DWORD type = 0;
    DWORD bytes = sizeof(buffer);
    LONG rc =
        ::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
    if (rc != ERROR_SUCCESS || type != REG_SZ) {
        ::SecureZeroMemory(buffer, sizeof(buffer));
        return;
    }
    // Stored strings need not be terminated.
    size_t chars = bytes / sizeof(wchar_t);
    buffer[chars < kProxyTextChars ? chars : kProxyTextChars] = L'\0';
}

std::wstring ReadText(HKEY key, const wchar_t* name) {
    wchar_t buffer[kProxyTextChars + 1] = {};
    ReadText(key, name, buffer);
    return buffer;
}

DWORD ReadDword(HKEY key, const wchar_t* name, DWORD absent) {
    DWORD value = 0;
    return key && torva::ReadRegDword(key, name, value) ? value : absent;
}

// Wide text into `out` in the ANSI code page; returns the bytes written.
size_t ToAnsi(const wchar_t* text, char* out, size_t capacity) {
    if (!text[0])
        return 0;
    int written = ::WideCharToMultiByte(CP_ACP, 0, text, -1, out, static_cast<int>(capacity),
                                        nullptr, nullptr);
    return written > 0 ? static_cast<size_t>(written) - 1 : 0;  // without the NUL
}

}  // namespace

ProxySettings::~ProxySettings() {
    ::SecureZeroMemory(szUser, sizeof(szUser));
    ::SecureZeroMemory(szPassword, sizeof(szPassword));
}

ProxyRegistry DefaultProxyRegistry() {
    return ProxyRegistry{HKEY_CURRENT_USER, deploy::GetText(deploy::Text::ProxyKey),
                         kInternetSettingsKey};
}

void ParseSystemProxyServer(const std::wstring& server, ProxySettings& out) {
    std::wstring text = server;
    if (!text.empty())
        ::CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));

    std::wstring part = text;
    out.type = ProxyType::Http;
    size_t at;
    if ((at = text.find(L"socks=")) != std::wstring::npos) {
        out.type = ProxyType::Socks5;
        part = text.substr(at + 6);
    } else if ((at = text.find(L"http=")) != std::wstring::npos) {
        part = text.substr(at + 5);
    }
    // Entries are separated by semicolons; only the chosen one names the proxy.
    size_t end = part.find(L';');
    if (end != std::wstring::npos)
        part.resize(end);

    out.nPort = kDefaultProxyPort;
    size_t colon = part.find(L':');
    if (colon == std::wstring::npos) {
        out.strHost = part;
        return;
    }
    out.strHost = part.substr(0, colon);
    int port = torva::LeadingInt(std::wstring_view(part).substr(colon + 1));
    out.nPort = port == 0 ? kDefaultProxyPort : port;
}

void ResolveProxy(const ProxyRegistry& where, ProxySettings& out) {
    out.bUse = false;
    out.bAutoConfig = false;
    torva::unique_hkey product =
        torva::OpenRegKey(where.hRoot, where.strProductKey, KEY_QUERY_VALUE);
    const DWORD mode = ReadDword(product.get(), L"Proxy Mode", kProxyModeNone);

    switch (mode) {
        case kProxyModeSystem: {
            torva::unique_hkey internet =
                torva::OpenRegKey(where.hRoot, where.strInternetKey, KEY_QUERY_VALUE);
            if (internet && ReadDword(internet.get(), L"ProxyEnable", 0) != 0)
                ParseSystemProxyServer(ReadText(internet.get(), L"ProxyServer"), out);
            // No host there: a company proxy usually comes from a script instead.
            out.bAutoConfig = out.strHost.empty();
            break;
        }
        case kProxyModeHttp:
        case kProxyModeSocks5:
        case kProxyModeUntyped:
            out.strHost = ReadText(product.get(), L"Proxy Host");
            out.nPort =
                static_cast<long>(ReadDword(product.get(), L"Proxy Port", kDefaultProxyPort));
            out.type = mode == kProxyModeHttp     ? ProxyType::Http
                       : mode == kProxyModeSocks5 ? ProxyType::Socks5
                                                  : ProxyType::Unset;
            break;
        default:
            return;
    }
    if (out.strHost.empty())
        return;
    out.bUse = true;

    out.bBasicAuth = ReadDword(product.get(), L"Proxy Authorization", 0) != 0;
    if (out.bBasicAuth) {
        ReadText(product.get(), L"Proxy User", out.szUser);
        ReadText(product.get(), L"Proxy Password", out.szPassword);
    }
}

CURLcode SetProxyOptions(CURL* curl, const ProxySettings& settings) {
    if (!curl)
        return CURLE_OK;
    if (!settings.bUse)
        return curl_easy_setopt(curl, CURLOPT_PROXY, "");
    CURLcode rc = CURLE_OK;
    if (settings.type == ProxyType::Http) {
        rc = curl_easy_setopt(curl, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
    } else if (settings.type == ProxyType::Socks5) {
        rc = curl_easy_setopt(curl, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_SOCKS5));
    }
    if (rc != CURLE_OK)
        return rc;
    rc = curl_easy_setopt(curl, CURLOPT_PROXYPORT, settings.nPort);
    if (rc != CURLE_OK)
        return rc;
    const std::string host = torva::WideToAnsi(settings.strHost);
    rc = curl_easy_setopt(curl, CURLOPT_PROXY, host.c_str());
    if (rc != CURLE_OK)
        return rc;
    // Every host goes through the proxy, whatever the environment's exception list says.
    rc = curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
    if (rc != CURLE_OK)
        return rc;
    if (!settings.bBasicAuth) {
        if (settings.type == ProxyType::Socks5)
            return CURLE_OK;
        // An empty user name and password: the system signs in with the
        // account of the user running the program, if the proxy asks.
        rc = curl_easy_setopt(curl, CURLOPT_PROXYAUTH,
                              static_cast<unsigned long>(CURLAUTH_NTLM | CURLAUTH_NEGOTIATE));
        if (rc != CURLE_OK)
            return rc;
        return curl_easy_setopt(curl, CURLOPT_PROXYUSERPWD, ":");
    }

    rc = curl_easy_setopt(curl, CURLOPT_PROXYAUTH, static_cast<unsigned long>(CURLAUTH_BASIC));
    if (rc != CURLE_OK)
        return rc;
    // "user:password" is built on the stack and wiped at once: libcurl keeps
    // its own copy, this program keeps none.
    char credentials[2 * kProxyTextChars * kMaxBytesPerUnit + 2];
    size_t length = ToAnsi(settings.szUser, credentials, sizeof(credentials) - 1);
    credentials[length++] = ':';
    length += ToAnsi(settings.szPassword, credentials + length, sizeof(credentials) - length);
    credentials[length] = '\0';
    rc = curl_easy_setopt(curl, CURLOPT_PROXYUSERPWD, credentials);
    ::SecureZeroMemory(credentials, sizeof(credentials));
    return rc;
}
