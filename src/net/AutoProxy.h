#pragma once
// The current user's automatic proxy configuration (a script address, or
// discovery on the network), asked once per host and run: a script is not run
// again for every transfer, and a script that fails or does not answer within
// a bound means no proxy. The system calls sit behind IAutoProxySystem.

#include <windows.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "net/ProxySettings.h"

// The user's automatic configuration, as the system's Internet settings hold it.
struct AutoProxyConfig {
    bool bAutoDetect = false;
    std::wstring strScriptUrl;

    bool Any() const { return bAutoDetect || !strScriptUrl.empty(); }
};

class IAutoProxySystem {
public:
    virtual ~IAutoProxySystem() = default;
    // The current user's configuration; false when it cannot be read. Called
    // on the same thread as ProxyForUrl, just before it.
    virtual bool ReadUserConfig(AutoProxyConfig& config) = 0;
    // Runs the configuration for `url`: true with the proxy list ("host:port",
    // several separated by ';'; empty means direct), false with a system error
    // when the script was not found, could not be fetched or failed. Called on
    // a thread of its own, which may be abandoned while the call blocks.
    virtual bool ProxyForUrl(const std::wstring& url, const AutoProxyConfig& config,
                             std::wstring& proxyList, DWORD& error) = 0;
};

// How long one resolution may take before the transfer goes without a proxy.
constexpr DWORD kAutoProxyBoundMs = 5000;

class KAutoProxy {
public:
    KAutoProxy(std::shared_ptr<IAutoProxySystem> system, DWORD boundMs);
    KAutoProxy(const KAutoProxy&) = delete;
    KAutoProxy& operator=(const KAutoProxy&) = delete;

    // Host, port and type of the proxy for `url` into `out` (bUse true), or
    // no proxy (bUse false). Safe on several threads at once.
    void Resolve(const std::wstring& url, ProxySettings& out);

private:
    enum class Outcome { NoConfig, Direct, Proxy, Failed, TimedOut };
    struct Answer {
        Outcome outcome = Outcome::NoConfig;
        ProxyType type = ProxyType::Http;
        std::wstring strHost;
        long nPort = kDefaultProxyPort;
    };

    Answer Ask(const std::wstring& url, const std::wstring& key);
    static void CopyTo(const Answer& answer, ProxySettings& out);

    std::shared_ptr<IAutoProxySystem> m_pSystem;
    DWORD m_dwBoundMs;
    std::mutex m_cacheLock;                    // guards m_answers and m_bGivenUp
    std::mutex m_askLock;                      // one question to the system at a time
    std::map<std::wstring, Answer> m_answers;  // by scheme, host and port
    bool m_bGivenUp = false;  // a question went unanswered: its thread may still hang
};

// "scheme://host:port" of `url` in lower case (the port only when given): the
// key under which one answer is kept.
std::wstring AutoProxyKey(const std::wstring& url);

// The first entry of a proxy list: "host:port", "[v6]:port", optionally after
// "PROXY ", "HTTP ", "SOCKS "/"SOCKS5 " or "http="/"socks="; a missing or 0
// port gives 80. False (no proxy) for "DIRECT" and for an empty list.
bool ParseAutoProxyList(const std::wstring& list, ProxyType& type, std::wstring& host, long& port);

// The run's resolver, made on first use with the system's configuration.
KAutoProxy& AutoProxyForRun();

// Replaces the run's resolver with a fresh one (empty cache) asking `system`,
// or the real system when null; for tests.
void ResetAutoProxyForTest(std::shared_ptr<IAutoProxySystem> system, DWORD boundMs);
