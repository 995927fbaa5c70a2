#pragma once
// Proxy settings of the tests, each undone when its scope ends: the product's
// proxy values under a scratch key (the deployment's key path pointed at it),
// and the test prefix's Internet settings naming an automatic configuration
// script, as the system's settings dialog stores them.

#include <windows.h>

#include <string>
#include <vector>

#include "base/DeploySettings.h"
#include "base/UniqueAny.h"

namespace testenv {

// "Proxy Mode" (and for modes 2 to 4 host and port) of the product's settings.
class ProductProxyScope {
public:
    explicit ProductProxyScope(DWORD mode, const std::wstring& host = L"", DWORD port = 0) {
        m_strKey = L"Software\\TorvaTest\\ProductProxy-" + std::to_wstring(::GetCurrentProcessId());
        ::RegDeleteTreeW(HKEY_CURRENT_USER, m_strKey.c_str());
        torva::unique_hkey key;
        m_bOk = ::RegCreateKeyExW(HKEY_CURRENT_USER, m_strKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                  nullptr, key.put(), nullptr) == ERROR_SUCCESS &&
                SetDword(key.get(), L"Proxy Mode", mode) &&
                (host.empty() || SetText(key.get(), L"Proxy Host", host)) &&
                (port == 0 || SetDword(key.get(), L"Proxy Port", port));
        deploy::OverrideTextForTest(deploy::Text::ProxyKey, m_strKey);
    }
    ~ProductProxyScope() {
        deploy::ClearOverridesForTest();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, m_strKey.c_str());
    }
    ProductProxyScope(const ProductProxyScope&) = delete;
    ProductProxyScope& operator=(const ProductProxyScope&) = delete;
    bool Ok() const { return m_bOk; }
    // Basic sign-in with a stored user name and password.
    bool SetCredentials(const std::wstring& user, const std::wstring& password) {
        torva::unique_hkey key;
        return ::RegOpenKeyExW(HKEY_CURRENT_USER, m_strKey.c_str(), 0, KEY_SET_VALUE, key.put()) ==
                   ERROR_SUCCESS &&
               SetDword(key.get(), L"Proxy Authorization", 1) &&
               SetText(key.get(), L"Proxy User", user) &&
               SetText(key.get(), L"Proxy Password", password);
    }

private:
    static bool SetDword(HKEY key, const wchar_t* name, DWORD value) {
        return ::RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                sizeof(value)) == ERROR_SUCCESS;
    }
    static bool SetText(HKEY key, const wchar_t* name, const std::wstring& value) {
        return ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) ==
               ERROR_SUCCESS;
    }

    std::wstring m_strKey;
    bool m_bOk = false;
};

// The current user's connection settings: direct, with a script address
// (empty for none) and automatic detection as given. The value held before is
// put back at the end.
class InternetSettingsScope {
public:
    InternetSettingsScope(const std::string& scriptUrl, bool autoDetect) {
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, kConnections, 0, nullptr, 0,
                              KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, m_key.put(),
                              nullptr) != ERROR_SUCCESS)
            return;
        DWORD type = 0, size = 0;
        if (::RegQueryValueExW(m_key.get(), kValue, nullptr, &type, nullptr, &size) ==
                ERROR_SUCCESS &&
            type == REG_BINARY) {
            m_saved.resize(size);
            m_bHadValue = ::RegQueryValueExW(m_key.get(), kValue, nullptr, &type, m_saved.data(),
                                             &size) == ERROR_SUCCESS;
        }
        // Version, change counter, flags; then the lengths and texts of the
        // proxy, its exceptions and the script address; then fields unused here.
        DWORD flags = kDirect;
        if (!scriptUrl.empty())
            flags |= kUseScript;
        if (autoDetect)
            flags |= kAutoDetect;
        std::vector<BYTE> blob;
        Append(blob, kVersion);
        Append(blob, 1);
        Append(blob, flags);
        Append(blob, 0);  // proxy
        Append(blob, 0);  // exceptions
        Append(blob, static_cast<DWORD>(scriptUrl.size()));
        blob.insert(blob.end(), scriptUrl.begin(), scriptUrl.end());
        blob.resize(blob.size() + 32, 0);
        m_bOk = ::RegSetValueExW(m_key.get(), kValue, 0, REG_BINARY, blob.data(),
                                 static_cast<DWORD>(blob.size())) == ERROR_SUCCESS;
    }
    ~InternetSettingsScope() {
        if (!m_key)
            return;
        if (m_bHadValue)
            ::RegSetValueExW(m_key.get(), kValue, 0, REG_BINARY, m_saved.data(),
                             static_cast<DWORD>(m_saved.size()));
        else
            ::RegDeleteValueW(m_key.get(), kValue);
    }
    InternetSettingsScope(const InternetSettingsScope&) = delete;
    InternetSettingsScope& operator=(const InternetSettingsScope&) = delete;
    bool Ok() const { return m_bOk; }

private:
    static constexpr const wchar_t* kConnections =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
    static constexpr const wchar_t* kValue = L"DefaultConnectionSettings";
    static constexpr DWORD kVersion = 0x46;
    static constexpr DWORD kDirect = 1;
    static constexpr DWORD kUseScript = 4;
    static constexpr DWORD kAutoDetect = 8;

    static void Append(std::vector<BYTE>& blob, DWORD value) {
        const BYTE* bytes = reinterpret_cast<const BYTE*>(&value);
        blob.insert(blob.end(), bytes, bytes + sizeof(value));
    }

    torva::unique_hkey m_key;
    std::vector<BYTE> m_saved;
    bool m_bHadValue = false;
    bool m_bOk = false;
};

}  // namespace testenv
