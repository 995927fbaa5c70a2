// Proxy resolution against registry values written by the test under a scratch
// key, and one request through a stand-in proxy on a local socket.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <curl/curl.h>

#include <algorithm>
#include <cstddef>
#include <cwchar>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "base/DeploySettings.h"
#include "base/UniqueAny.h"
#include "base/Registry.h"
#include "net/ApplyProxy.h"
#include "net/AutoProxy.h"
#include "net/CurlHandle.h"
#include "net/ProxySettings.h"

namespace {

// Chooses the scratch key a value goes under. Product holds the product's own proxy values;
// Internet holds the system-style ProxyEnable and ProxyServer values.
enum class Where { Product, Internet };

// One registry value to write before a case runs. Write reads dword only for REG_DWORD and text
// otherwise, so the unused field is left at 0 or nullptr.
struct RegValue {
    Where where;
    const wchar_t* name;
    DWORD type;           // REG_DWORD or REG_SZ
    DWORD dword;          // for REG_DWORD
    const wchar_t* text;  // for REG_SZ
};

// These builders fill the unused field, so each table row needs one call per value.
RegValue Dword(Where w, const wchar_t* name, DWORD value) {
    return {w, name, REG_DWORD, value, nullptr};
}
RegValue Text(Where w, const wchar_t* name, const wchar_t* value) {
    return {w, name, REG_SZ, 0, value};
}

// Short aliases that keep the case table's rows narrow.
constexpr Where P = Where::Product;
constexpr Where I = Where::Internet;

// One row of the resolution table: the values to write, then the expected ProxySettings fields.
// When bUse is false the test compares nothing else, so type, host and port in such rows go
// unchecked.
struct ProxyCase {
    const char* name;
    std::vector<RegValue> values;
    bool bUse;
    ProxyType type;
    std::wstring host;
    long port;
    bool bAuth;
    std::wstring user;
    std::wstring password;
};

// 300 characters, past the 260 above which the table expects a host to count as absent.
const std::wstring kLongHost(300, L'h');

// Mode 1 rows take the system's ProxyEnable and ProxyServer; modes 2 to 4 take the product's Proxy
// Host and Proxy Port. For example, "http=Proxy.Example.com:808;https=..." is expected to give an
// HTTP proxy at the lowercased "proxy.example.com", port 808. A missing port or port 0 is expected
// as 80, and a value of the wrong registry type counts as missing.
std::vector<ProxyCase> Cases() {
    return {
        {"mode 1, http= entry before https=",
         {Dword(P, L"Proxy Mode", 1), Dword(I, L"ProxyEnable", 1),
          Text(I, L"ProxyServer", L"http=Proxy.Example.com:808;https=proxy.example.com:443")},
         true,
         ProxyType::Http,
         L"proxy.example.com",
         808,
         false,
         L"",
         L""},
        {"mode 1, socks= entry only",
         {Dword(P, L"Proxy Mode", 1), Dword(I, L"ProxyEnable", 1),
          Text(I, L"ProxyServer", L"socks=10.1.2.3:1080")},
         true,
         ProxyType::Socks5,
         L"10.1.2.3",
         1080,
         false,
         L"",
         L""},
        {"mode 1, socks= wins over http=",
         {Dword(P, L"Proxy Mode", 1), Dword(I, L"ProxyEnable", 1),
          Text(I, L"ProxyServer", L"http=web:81;socks=sock:1081")},
         true,
         ProxyType::Socks5,
         L"sock",
         1081,
         false,
         L"",
         L""},
        {"mode 1, bare mixed-case host",
         {Dword(P, L"Proxy Mode", 1), Dword(I, L"ProxyEnable", 1),
          Text(I, L"ProxyServer", L"MyProxy.Corp.Local")},
         true,
         ProxyType::Http,
         L"myproxy.corp.local",
         80,
         false,
         L"",
         L""},
        {"mode 1, port 0 gives 80",
         {Dword(P, L"Proxy Mode", 1), Dword(I, L"ProxyEnable", 1),
          Text(I, L"ProxyServer", L"host:0")},
         true,
         ProxyType::Http,
         L"host",
         80,
         false,
         L"",
         L""},
        {"mode 1, entry without port ends at semicolon",
         {Dword(P, L"Proxy Mode", 1), Dword(I, L"ProxyEnable", 1),
          Text(I, L"ProxyServer", L"http=web;https=secure:443")},
         true,
         ProxyType::Http,
         L"web",
         80,
         false,
         L"",
         L""},
        {"mode 1, ProxyEnable 0",
         {Dword(P, L"Proxy Mode", 1), Dword(I, L"ProxyEnable", 0),
          Text(I, L"ProxyServer", L"http=web:81")},
         false,
         ProxyType::Unset,
         L"",
         80,
         false,
         L"",
         L""},
        {"mode 1, ProxyEnable missing",
         {Dword(P, L"Proxy Mode", 1), Text(I, L"ProxyServer", L"web:81")},
         false,
         ProxyType::Unset,
         L"",
         80,
         false,
         L"",
         L""},
        {"mode 1, ProxyEnable of string type",
         {Dword(P, L"Proxy Mode", 1), Text(I, L"ProxyEnable", L"1"),
          Text(I, L"ProxyServer", L"web:81")},
         false,
         ProxyType::Unset,
         L"",
         80,
         false,
         L"",
         L""},
        {"mode 2 with basic authentication",
         {Dword(P, L"Proxy Mode", 2), Text(P, L"Proxy Host", L"proxy.lan"),
          Dword(P, L"Proxy Port", 3128), Dword(P, L"Proxy Authorization", 1),
          Text(P, L"Proxy User", L"alice"), Text(P, L"Proxy Password", L"s3cret")},
         true,
         ProxyType::Http,
         L"proxy.lan",
         3128,
         true,
         L"alice",
         L"s3cret"},
        {"mode 2, authorization 0 leaves credentials unread",
         {Dword(P, L"Proxy Mode", 2), Text(P, L"Proxy Host", L"proxy.lan"),
          Dword(P, L"Proxy Authorization", 0), Text(P, L"Proxy User", L"alice"),
          Text(P, L"Proxy Password", L"s3cret")},
         true,
         ProxyType::Http,
         L"proxy.lan",
         80,
         false,
         L"",
         L""},
        {"mode 2, empty host",
         {Dword(P, L"Proxy Mode", 2), Dword(P, L"Proxy Port", 3128)},
         false,
         ProxyType::Http,
         L"",
         3128,
         false,
         L"",
         L""},
        {"mode 2, port of string type counts as absent",
         {Dword(P, L"Proxy Mode", 2), Text(P, L"Proxy Host", L"h"), Text(P, L"Proxy Port", L"81")},
         true,
         ProxyType::Http,
         L"h",
         80,
         false,
         L"",
         L""},
        {"mode 2, host over 260 characters counts as absent",
         {Dword(P, L"Proxy Mode", 2), Text(P, L"Proxy Host", kLongHost.c_str())},
         false,
         ProxyType::Http,
         L"",
         80,
         false,
         L"",
         L""},
        {"mode 3 without port",
         {Dword(P, L"Proxy Mode", 3), Text(P, L"Proxy Host", L"socks.lan")},
         true,
         ProxyType::Socks5,
         L"socks.lan",
         80,
         false,
         L"",
         L""},
        {"mode 4 sets no type",
         {Dword(P, L"Proxy Mode", 4), Text(P, L"Proxy Host", L"any.lan"),
          Dword(P, L"Proxy Port", 8080)},
         true,
         ProxyType::Unset,
         L"any.lan",
         8080,
         false,
         L"",
         L""},
        {"mode 7",
         {Dword(P, L"Proxy Mode", 7), Text(P, L"Proxy Host", L"h")},
         false,
         ProxyType::Unset,
         L"",
         80,
         false,
         L"",
         L""},
        {"mode 0",
         {Dword(P, L"Proxy Mode", 0), Text(P, L"Proxy Host", L"h")},
         false,
         ProxyType::Unset,
         L"",
         80,
         false,
         L"",
         L""},
        {"mode of string type",
         {Text(P, L"Proxy Mode", L"2"), Text(P, L"Proxy Host", L"h")},
         false,
         ProxyType::Unset,
         L"",
         80,
         false,
         L"",
         L""},
        {"no values at all", {}, false, ProxyType::Unset, L"", 80, false, L"", L""},
    };
}

// A scratch tree under HKEY_CURRENT_USER with a product key and an Internet
// settings key of its own; removed when the test ends.
class ScratchProxyKeys {
public:
    // The process id in the root keeps concurrent test processes apart. Remove runs first to clear
    // a tree left by an earlier run that ended before its destructor.
    ScratchProxyKeys() {
        m_strRoot = L"Software\\TorvaTest\\Proxy-" + std::to_wstring(::GetCurrentProcessId());
        Remove();
    }
    ~ScratchProxyKeys() { Remove(); }

    // Bundles HKEY_CURRENT_USER with both scratch paths, so ResolveProxy reads this tree instead
    // of the user's real settings.
    ProxyRegistry Registry() const {
        return ProxyRegistry{HKEY_CURRENT_USER, ProductKey(), m_strRoot + L"\\Internet"};
    }
    std::wstring ProductKey() const { return m_strRoot + L"\\Product"; }

    // RegCreateKeyExW opens the key or creates it with any missing parents, so values can be
    // written in any order. Any registry failure gives false, which the tests turn into an ASSERT
    // failure.
    bool Write(const RegValue& v) const {
        std::wstring path = v.where == Where::Product ? ProductKey() : m_strRoot + L"\\Internet";
        torva::unique_hkey key;
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, key.put(), nullptr) != ERROR_SUCCESS)
            return false;
        if (v.type == REG_DWORD)
            return ::RegSetValueExW(key.get(), v.name, 0, REG_DWORD,
                                    reinterpret_cast<const BYTE*>(&v.dword),
                                    sizeof(v.dword)) == ERROR_SUCCESS;
        // The REG_SZ size counts the terminating null. For "web:81" that is (6 + 1) * 2 = 14
        // bytes.
        return ::RegSetValueExW(key.get(), v.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.text),
                                static_cast<DWORD>((wcslen(v.text) + 1) * sizeof(wchar_t))) ==
               ERROR_SUCCESS;
    }
    // The result of RegDeleteTreeW is ignored, so removing a tree that does not exist has no
    // effect.
    void Remove() const { ::RegDeleteTreeW(HKEY_CURRENT_USER, m_strRoot.c_str()); }

private:
    std::wstring m_strRoot;
};

// Each row gets a fresh scratch tree, created and removed inside the loop, so values from one row
// never reach the next. SCOPED_TRACE tags every failure with the row name.
TEST(ProxySettings, ResolutionTable) {
    for (const ProxyCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        ScratchProxyKeys keys;
        for (const RegValue& v : c.values) ASSERT_TRUE(keys.Write(v));
        ProxySettings s;
        ResolveProxy(keys.Registry(), s);
        EXPECT_EQ(c.bUse, s.bUse);
        // Rows with bUse false stop here, so their remaining fields need not match what
        // ResolveProxy leaves behind.
        if (!c.bUse)
            continue;
        EXPECT_EQ(c.type, s.type);
        EXPECT_EQ(c.host, s.strHost);
        EXPECT_EQ(c.port, s.nPort);
        EXPECT_EQ(c.bAuth, s.bBasicAuth);
        EXPECT_EQ(c.user, std::wstring(s.szUser));
        EXPECT_EQ(c.password, std::wstring(s.szPassword));
    }
}

TEST(ProxySettings, CredentialsAreWipedOnDestruction) {
    // Placement new into a raw buffer keeps the object's bytes addressable after its destructor
    // has run, which an ordinary local would not allow.
    alignas(ProxySettings) unsigned char storage[sizeof(ProxySettings)];
    auto* s = new (storage) ProxySettings;
    wcscpy(s->szUser, L"alice");
    wcscpy(s->szPassword, L"s3cret");
    s->~ProxySettings();
    // Reading the dead object's bytes is the point: nothing of the secret remains.
    const auto* bytes = reinterpret_cast<const unsigned char*>(storage);
    // Both arrays are checked over their full size, so clearing only up to the first null would
    // fail here.
    size_t offset = offsetof(ProxySettings, szPassword);
    for (size_t i = 0; i < sizeof(s->szPassword); ++i) ASSERT_EQ(0, bytes[offset + i]) << i;
    offset = offsetof(ProxySettings, szUser);
    for (size_t i = 0; i < sizeof(s->szUser); ++i) ASSERT_EQ(0, bytes[offset + i]) << i;
}

TEST(ProxySettings, NoHandleIsNoProxy) {
    // A null curl handle is expected to do nothing and report success, not an error.
    EXPECT_EQ(CURLE_OK, ApplyProxy(nullptr, "http://torva-proxy-test.invalid/"));
}

// Only the system's settings without a proxy host leave the choice to the
// user's automatic configuration.
TEST(ProxySettings, AutomaticConfigurationOnlyWhenTheSystemNamesNoHost) {
    // Each row gives the registry values and whether ResolveProxy should leave automatic
    // configuration on.
    const struct {
        const char* name;
        std::vector<RegValue> values;
        bool bAutoConfig;
    } cases[] = {
        {"mode 1, ProxyEnable 0", {Dword(P, L"Proxy Mode", 1), Dword(I, L"ProxyEnable", 0)}, true},
        {"mode 1, no Internet settings at all", {Dword(P, L"Proxy Mode", 1)}, true},
        {"mode 1, enabled with an empty server",
         {Dword(P, L"Proxy Mode", 1), Dword(I, L"ProxyEnable", 1), Text(I, L"ProxyServer", L"")},
         true},
        {"mode 1, enabled with a host",
         {Dword(P, L"Proxy Mode", 1), Dword(I, L"ProxyEnable", 1),
          Text(I, L"ProxyServer", L"proxy.corp:8080")},
         false},
        {"mode 0", {Dword(P, L"Proxy Mode", 0)}, false},
        {"mode 2 without host", {Dword(P, L"Proxy Mode", 2)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchProxyKeys keys;
        for (const RegValue& v : c.values) ASSERT_TRUE(keys.Write(v));
        ProxySettings s;
        // Starting from the opposite of the expected value proves ResolveProxy wrote the field
        // rather than leaving its starting value.
        s.bAutoConfig = !c.bAutoConfig;
        ResolveProxy(keys.Registry(), s);
        EXPECT_EQ(c.bAutoConfig, s.bAutoConfig);
    }
}

// A libcurl option that refuses its value ends ApplyProxy with that code.
TEST(ProxySettings, RefusedOptionCodeIsReturned) {
    ScratchProxyKeys keys;
    ASSERT_TRUE(keys.Write(Dword(P, L"Proxy Mode", 2)));
    ASSERT_TRUE(keys.Write(Text(P, L"Proxy Host", L"proxy.lan")));
    // 70000 is above 65535, the largest TCP port, so libcurl is expected to refuse the proxy port,
    // and ApplyProxy should pass that code back.
    ASSERT_TRUE(keys.Write(Dword(P, L"Proxy Port", 70000)));
    // ApplyProxy takes no registry argument. This override points its product proxy key at the
    // scratch tree.
    deploy::OverrideTextForTest(deploy::Text::ProxyKey, keys.ProductKey());
    torva::unique_curl curl(curl_easy_init());
    ASSERT_TRUE(curl);
    EXPECT_EQ(CURLE_BAD_FUNCTION_ARGUMENT,
              ApplyProxy(curl.get(), "http://torva-proxy-test.invalid/"));
    // Clearing the override makes later tests read the default key again.
    deploy::ClearOverridesForTest();
}

// ---- one request through a stand-in proxy ----

constexpr long kAcceptWaitSeconds = 20;

// Accepts one connection on a free local port, keeps the request head and
// answers 200 "ok"; stands in for an HTTP proxy.
class OneShotProxy {
public:
    // Binding to port 0 lets the system pick a free port, which getsockname then reports. If setup
    // fails, Port() stays 0, and the tests check for that.
    OneShotProxy() {
        WSADATA data;
        ::WSAStartup(MAKEWORD(2, 2), &data);
        m_listen = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        int length = sizeof(addr);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &length);
        m_nPort = ntohs(addr.sin_port);
        ::listen(m_listen, 1);
        // The server thread starts last, after listen, so it never waits on a socket that is not
        // yet listening.
        m_thread = std::thread([this] { Serve(); });
    }
    // Closing the listening socket first wakes a pending select or accept in Serve, so the join
    // does not sit through the whole wait.
    ~OneShotProxy() {
        ::closesocket(m_listen);  // ends a pending accept
        if (m_thread.joinable())
            m_thread.join();
        ::WSACleanup();
    }
    int Port() const { return m_nPort; }
    // Joining first makes sure the request is complete and no longer being written. Later calls
    // return the same string because the thread is no longer joinable.
    std::string Request() {
        if (m_thread.joinable())
            m_thread.join();
        return m_strRequest;
    }

private:
    void Serve() {
        // A request that never comes (the transfer went elsewhere) ends the wait.
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(m_listen, &ready);
        timeval wait = {kAcceptWaitSeconds, 0};
        // Winsock ignores select's first argument. Any result other than 1 (timeout, error or
        // closed socket) ends Serve with an empty request.
        if (::select(0, &ready, nullptr, nullptr, &wait) != 1)
            return;
        SOCKET client = ::accept(m_listen, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            return;
        char buffer[4096];
        // Reads up to the blank line that ends the head. A GET carries no body, so nothing after
        // it is awaited. A closed or failed connection stops with whatever has arrived.
        while (m_strRequest.find("\r\n\r\n") == std::string::npos) {
            int got = ::recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            m_strRequest.append(buffer, got);
        }
        // Subtracting 1 from sizeof drops the array's terminating null, so the body sent is
        // exactly the 2 bytes that Content-Length announces.
        const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        ::send(client, answer, sizeof(answer) - 1, 0);
        ::shutdown(client, SD_SEND);
        ::closesocket(client);
    }

    SOCKET m_listen = INVALID_SOCKET;
    int m_nPort = 0;
    std::thread m_thread;
    // Written only by the server thread and read only through Request, after the join.
    std::string m_strRequest;
};

// libcurl write callback that appends each chunk to the std::string given as CURLOPT_WRITEDATA.
// Returning size * count tells libcurl every byte was taken; any other count makes libcurl abort
// the transfer with a write error.
size_t Collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

TEST(ProxySettings, HttpModeRequestGoesThroughTheProxyWithBasicAuth) {
    OneShotProxy proxy;
    ASSERT_NE(0, proxy.Port());
    ScratchProxyKeys keys;
    // Mode 2 with authorization: HTTP proxy at the local server with user and password.
    ASSERT_TRUE(keys.Write(Dword(P, L"Proxy Mode", 2)));
    ASSERT_TRUE(keys.Write(Text(P, L"Proxy Host", L"127.0.0.1")));
    ASSERT_TRUE(keys.Write(Dword(P, L"Proxy Port", static_cast<DWORD>(proxy.Port()))));
    ASSERT_TRUE(keys.Write(Dword(P, L"Proxy Authorization", 1)));
    ASSERT_TRUE(keys.Write(Text(P, L"Proxy User", L"alice")));
    ASSERT_TRUE(keys.Write(Text(P, L"Proxy Password", L"s3cret")));
    deploy::OverrideTextForTest(deploy::Text::ProxyKey, keys.ProductKey());

    torva::unique_curl curl(curl_easy_init());
    ASSERT_TRUE(curl);
    std::string body;
    // A host that cannot resolve: only a proxy can answer for it.
    curl_easy_setopt(curl.get(), CURLOPT_URL, "http://torva-proxy-test.invalid/file.bin");
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 20L);
    // ApplyProxy runs after the other options so the transfer starts with the proxy settings on
    // the same handle.
    ASSERT_EQ(CURLE_OK, ApplyProxy(curl.get(), "http://torva-proxy-test.invalid/file.bin"));
    EXPECT_EQ(CURLE_OK, curl_easy_perform(curl.get()));
    deploy::ClearOverridesForTest();
    EXPECT_EQ("ok", body);

    // A request sent through an HTTP proxy names the full URL on its request line, so finding it
    // at offset 0 shows the transfer went to the proxy and not straight to the host.
    std::string request = proxy.Request();
    EXPECT_EQ(0u, request.find("GET http://torva-proxy-test.invalid/file.bin HTTP/1.1\r\n"))
        << request;
    // Base64 of "alice:s3cret".
    EXPECT_NE(std::string::npos,
              request.find("\r\nProxy-Authorization: Basic YWxpY2U6czNjcmV0\r\n"))
        << request;
}

// Accepts one connection on a free local port and plays a SOCKS5 proxy that
// requires user name and password (RFC 1928, RFC 1929); keeps what the client
// offered and sent, and answers the tunnelled request with 200 "ok".
class OneShotSocks5Proxy {
public:
    // Same setup as OneShotProxy. The zeroed sockaddr leaves the port at 0, so the system picks
    // one.
    OneShotSocks5Proxy() {
        WSADATA data;
        ::WSAStartup(MAKEWORD(2, 2), &data);
        m_listen = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        int length = sizeof(addr);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &length);
        m_nPort = ntohs(addr.sin_port);
        ::listen(m_listen, 1);
        // Serve has no select timeout. It waits in accept until a client comes or the destructor
        // closes the listening socket.
        m_thread = std::thread([this] { Serve(); });
    }
    ~OneShotSocks5Proxy() {
        ::closesocket(m_listen);  // ends a pending accept
        Join();
        ::WSACleanup();
    }
    int Port() const { return m_nPort; }
    // Public so the test can join before reading the capture fields below, which only the server
    // thread writes.
    void Join() {
        if (m_thread.joinable())
            m_thread.join();
    }

    std::string strMethods;      // the authentication methods offered
    std::string strCredentials;  // "user:password" as sent
    std::string strTarget;       // address type, address and port of the connect request
    std::string strRequest;      // the tunnelled request head

private:
    // Exactly `count` bytes, or an empty string when the client stops first.
    static std::string Read(SOCKET client, size_t count) {
        std::string bytes;
        char buffer[512];
        while (bytes.size() < count) {
            // Each recv asks for no more than is still missing, capped at the buffer size, so
            // bytes of the next message stay in the socket. A count of 0 returns an empty string
            // at once.
            int got = ::recv(client, buffer,
                             static_cast<int>(std::min(sizeof(buffer), count - bytes.size())), 0);
            if (got <= 0)
                return std::string();
            bytes.append(buffer, got);
        }
        return bytes;
    }
    static void Send(SOCKET client, const std::string& bytes) {
        ::send(client, bytes.data(), static_cast<int>(bytes.size()), 0);
    }
    // Serves exactly one client, then shuts down and closes it, wherever Converse stopped.
    void Serve() {
        SOCKET client = ::accept(m_listen, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            return;
        Converse(client);
        ::shutdown(client, SD_SEND);
        ::closesocket(client);
    }
    // Follows the RFC 1928 order: greeting, method choice, the RFC 1929 user and password
    // exchange, the connect request, then the tunnelled data. Any unexpected byte ends the
    // conversation and leaves the later fields empty.
    void Converse(SOCKET client) {
        std::string head = Read(client, 2);  // version, method count
        if (head.size() != 2 || head[0] != 5)
            return;
        // The count is read as unsigned char so that counts from 128 to 255 do not turn negative.
        strMethods = Read(client, static_cast<unsigned char>(head[1]));
        // Only method 2, user name and password, is accepted. A client that does not offer it gets
        // a refusal and nothing more, so strCredentials stays empty.
        if (strMethods.find('\x02') == std::string::npos) {
            Send(client, std::string("\x05\xff", 2));
            return;
        }
        Send(client, std::string("\x05\x02", 2));
        head = Read(client, 2);  // sub-negotiation version, user name length
        if (head.size() != 2 || head[0] != 1)
            return;
        // A zero name length reads nothing and gives an empty name. A connection cut mid-name also
        // gives an empty name, which the credential check catches.
        const std::string user = Read(client, static_cast<unsigned char>(head[1]));
        const std::string passwordLength = Read(client, 1);
        if (passwordLength.empty())
            return;
        // Joined as "user:password" so a single comparison checks both parts.
        strCredentials = user + ":" + Read(client, static_cast<unsigned char>(passwordLength[0]));
        // Reports success whatever was sent; the test checks the values afterwards.
        Send(client, std::string("\x01\x00", 2));
        head = Read(client, 4);  // version, connect, reserved, address type
        if (head.size() != 4 || head[1] != 1 || head[3] != 1)
            return;  // only IPv4 connect requests are expected here
        // Four IPv4 address bytes and two port bytes, kept in the order received.
        strTarget = Read(client, 6);
        // Success reply to the connect request. From here on the connection carries the client's
        // request as if it went to the target.
        Send(client, std::string("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10));
        char buffer[4096];
        while (strRequest.find("\r\n\r\n") == std::string::npos) {
            int got = ::recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0)
                return;
            strRequest.append(buffer, got);
        }
        // The literal converts to std::string at its first null, which is its end, so the whole
        // answer is sent.
        Send(client, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    }

    SOCKET m_listen = INVALID_SOCKET;
    int m_nPort = 0;
    std::thread m_thread;
};

TEST(ProxySettings, SocksModeRequestGoesThroughTheProxyWithUserAndPassword) {
    OneShotSocks5Proxy proxy;
    ASSERT_NE(0, proxy.Port());
    ScratchProxyKeys keys;
    // Per the resolution table, mode 3 gives a SOCKS5 proxy.
    ASSERT_TRUE(keys.Write(Dword(P, L"Proxy Mode", 3)));
    ASSERT_TRUE(keys.Write(Text(P, L"Proxy Host", L"127.0.0.1")));
    ASSERT_TRUE(keys.Write(Dword(P, L"Proxy Port", static_cast<DWORD>(proxy.Port()))));
    ASSERT_TRUE(keys.Write(Dword(P, L"Proxy Authorization", 1)));
    ASSERT_TRUE(keys.Write(Text(P, L"Proxy User", L"alice")));
    ASSERT_TRUE(keys.Write(Text(P, L"Proxy Password", L"s3cret")));
    deploy::OverrideTextForTest(deploy::Text::ProxyKey, keys.ProductKey());

    torva::unique_curl curl(curl_easy_init());
    ASSERT_TRUE(curl);
    std::string body;
    // Port 9 of this machine serves nothing: only the proxy can answer.
    curl_easy_setopt(curl.get(), CURLOPT_URL, "http://127.0.0.1:9/file.bin");
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 20L);
    ASSERT_EQ(CURLE_OK, ApplyProxy(curl.get(), "http://127.0.0.1:9/file.bin"));
    EXPECT_EQ(CURLE_OK, curl_easy_perform(curl.get()));
    deploy::ClearOverridesForTest();
    // Joins before the capture fields are read, because the server thread writes them.
    proxy.Join();
    EXPECT_EQ("ok", body);

    EXPECT_NE(std::string::npos, proxy.strMethods.find('\x02'));
    EXPECT_EQ("alice:s3cret", proxy.strCredentials);
    EXPECT_EQ(std::string("\x7f\x00\x00\x01\x00\x09", 6), proxy.strTarget);
    // Inside a tunnel the request line carries only the path, unlike the full URL that an HTTP
    // proxy sees.
    EXPECT_EQ(0u, proxy.strRequest.find("GET /file.bin HTTP/1.1\r\n")) << proxy.strRequest;
}

// One request for `url` with the proxy of ApplyProxy; the body into `body`.
CURLcode Fetch(const std::string& url, std::string& body) {
    // If ApplyProxy fails, its code is returned and no transfer is attempted.
    torva::unique_curl curl(curl_easy_init());
    if (!curl)
        return CURLE_FAILED_INIT;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 20L);
    const CURLcode rc = ApplyProxy(curl.get(), url);
    return rc != CURLE_OK ? rc : curl_easy_perform(curl.get());
}

// Names a proxy for every address, as a company's script would.
class ScriptedSystem : public IAutoProxySystem {
public:
    // ReadUserConfig always reports a script URL, so a configuration exists. ProxyForUrl records
    // every address it is asked for and always returns the fixed list.
    explicit ScriptedSystem(std::wstring list) : m_strList(std::move(list)) {}
    bool ReadUserConfig(AutoProxyConfig& config) override {
        config.strScriptUrl = L"http://wpad.corp.example/wpad.dat";
        return true;
    }
    bool ProxyForUrl(const std::wstring& url, const AutoProxyConfig&, std::wstring& list,
                     DWORD&) override {
        asked.push_back(url);
        list = m_strList;
        return true;
    }
    std::vector<std::wstring> asked;

private:
    std::wstring m_strList;
};

// True only when the key opens and ProxyEnable is a nonzero DWORD. A missing key or value reads as
// naming no host.
bool SystemNamesAProxyHost() {
    torva::unique_hkey key = torva::OpenRegKey(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings",
        KEY_QUERY_VALUE);
    DWORD enabled = 0;
    return key && torva::ReadRegDword(key.get(), L"ProxyEnable", enabled) && enabled != 0;
}

// Mode 1 without a proxy host in the system's settings: the automatic
// configuration's first proxy carries the transfer, asked with its address.
TEST(ProxySettings, SystemModeTakesTheAutomaticConfigurationsProxy) {
    // Only the product key is redirected to a scratch tree, so the Internet settings consulted
    // here are this user's real ones. When they enable a proxy, the table above expects automatic
    // configuration to be off.
    if (SystemNamesAProxyHost())
        GTEST_SKIP() << "this prefix's Internet settings name a proxy host";
    OneShotProxy proxy;
    ASSERT_NE(0, proxy.Port());
    ScratchProxyKeys keys;
    ASSERT_TRUE(keys.Write(Dword(P, L"Proxy Mode", 1)));
    deploy::OverrideTextForTest(deploy::Text::ProxyKey, keys.ProductKey());
    // The list's first entry is a proxy at the local server, followed by DIRECT. The test expects
    // that first entry to carry the transfer.
    auto system = std::make_shared<ScriptedSystem>(L"PROXY 127.0.0.1:" +
                                                   std::to_wstring(proxy.Port()) + L"; DIRECT");
    // Installs the scripted system. The nullptr call after the fetch removes it again, so later
    // tests are not affected.
    ResetAutoProxyForTest(system, kAutoProxyBoundMs);

    std::string body;
    EXPECT_EQ(CURLE_OK, Fetch("http://torva-proxy-test.invalid/config/240", body));
    deploy::ClearOverridesForTest();
    ResetAutoProxyForTest(nullptr, kAutoProxyBoundMs);
    EXPECT_EQ("ok", body);
    EXPECT_EQ(0u,
              proxy.Request().find("GET http://torva-proxy-test.invalid/config/240 HTTP/1.1\r\n"))
        << proxy.Request();
    // Exactly one lookup, made with the full URL of the request.
    ASSERT_EQ(1u, system->asked.size());
    EXPECT_EQ(L"http://torva-proxy-test.invalid/config/240", system->asked[0]);
}

// Without a proxy the transfer goes direct even when the environment names
// one; with a proxy, the environment's exception list does not bypass it.
TEST(ProxySettings, EnvironmentNeitherAddsNorBypassesAProxy) {
    // Sets a variable for the scope; passing nullptr in the destructor deletes it again.
    struct EnvScope {
        const char* name;
        explicit EnvScope(const char* n, const char* value) : name(n) {
            ::SetEnvironmentVariableA(name, value);
        }
        ~EnvScope() { ::SetEnvironmentVariableA(name, nullptr); }
    };
    {
        // Port 9 of this machine serves nothing: a transfer through that proxy fails.
        EnvScope http("http_proxy", "http://127.0.0.1:9");
        // This server acts as the target. An origin-form request line at offset 0 shows the
        // transfer went direct and ignored http_proxy.
        OneShotProxy origin;
        ScratchProxyKeys keys;
        ASSERT_TRUE(keys.Write(Dword(P, L"Proxy Mode", 0)));
        deploy::OverrideTextForTest(deploy::Text::ProxyKey, keys.ProductKey());
        std::string body;
        const std::string url = "http://127.0.0.1:" + std::to_string(origin.Port()) + "/file.bin";
        EXPECT_EQ(CURLE_OK, Fetch(url, body));
        deploy::ClearOverridesForTest();
        EXPECT_EQ(0u, origin.Request().find("GET /file.bin HTTP/1.1\r\n")) << origin.Request();
    }
    {
        // no_proxy lists the URL's own host. The proxy still receiving the request shows that the
        // exception list is not applied.
        EnvScope noProxy("no_proxy", "127.0.0.1,localhost");
        OneShotProxy proxy;
        ScratchProxyKeys keys;
        ASSERT_TRUE(keys.Write(Dword(P, L"Proxy Mode", 2)));
        ASSERT_TRUE(keys.Write(Text(P, L"Proxy Host", L"127.0.0.1")));
        ASSERT_TRUE(keys.Write(Dword(P, L"Proxy Port", static_cast<DWORD>(proxy.Port()))));
        deploy::OverrideTextForTest(deploy::Text::ProxyKey, keys.ProductKey());
        std::string body;
        // Port 9 serves nothing, so an answer can only have come through the proxy.
        EXPECT_EQ(CURLE_OK, Fetch("http://127.0.0.1:9/file.bin", body));
        deploy::ClearOverridesForTest();
        EXPECT_EQ(0u, proxy.Request().find("GET http://127.0.0.1:9/file.bin HTTP/1.1\r\n"))
            << proxy.Request();
    }
}

}  // namespace
