/*
 * Answers which proxy the system would use for a URL by calling WinHTTP through function pointers
 * resolved once from a library that is never unloaded. ReadUserConfig reads the current user's
 * auto-detect flag and script address, and ProxyForUrl takes such a config, opens a short-lived
 * session, runs the automatic proxy lookup and returns the named proxy list. Texts the system
 * allocates are freed by GlobalText, and the session handle is closed by Session, on every return
 * path. MakeWinHttpAutoProxySystem hands the implementation out behind IAutoProxySystem.
 */
#include "net/WinHttpAutoProxy.h"

#include <windows.h>
#include <winhttp.h>

#include "base/SystemLibrary.h"
#include "base/UniqueAny.h"

namespace {

using GetIEProxyConfigFn = BOOL(WINAPI*)(WINHTTP_CURRENT_USER_IE_PROXY_CONFIG*);
using OpenFn = HINTERNET(WINAPI*)(LPCWSTR, DWORD, LPCWSTR, LPCWSTR, DWORD);
using GetProxyForUrlFn = BOOL(WINAPI*)(HINTERNET, LPCWSTR, WINHTTP_AUTOPROXY_OPTIONS*,
                                       WINHTTP_PROXY_INFO*);
using CloseHandleFn = BOOL(WINAPI*)(HINTERNET);
using SetTimeoutsFn = BOOL(WINAPI*)(HINTERNET, int, int, int, int);

// Waits of the script's download; the caller's own bound is shorter, these
// only let an abandoned question end in the background.
constexpr int kResolveTimeoutMs = 10000;
constexpr int kConnectTimeoutMs = 10000;
constexpr int kSendTimeoutMs = 10000;
constexpr int kReceiveTimeoutMs = 10000;

// The library stays loaded for the run: abandoned questions may still use it.
struct WinHttp {
    torva::unique_hmodule module;
    GetIEProxyConfigFn getIEProxyConfig = nullptr;
    OpenFn open = nullptr;
    GetProxyForUrlFn getProxyForUrl = nullptr;
    CloseHandleFn closeHandle = nullptr;
    SetTimeoutsFn setTimeouts = nullptr;

    // Any of these pointers may be left null, so callers check Usable, and they check setTimeouts
    // on its own because it is optional.
    WinHttp() : module(torva::LoadSystemLibrary(L"winhttp.dll")) {
        HMODULE m = module.get();
        getIEProxyConfig =
            torva::GetProc<GetIEProxyConfigFn>(m, "WinHttpGetIEProxyConfigForCurrentUser");
        open = torva::GetProc<OpenFn>(m, "WinHttpOpen");
        getProxyForUrl = torva::GetProc<GetProxyForUrlFn>(m, "WinHttpGetProxyForUrl");
        closeHandle = torva::GetProc<CloseHandleFn>(m, "WinHttpCloseHandle");
        setTimeouts = torva::GetProc<SetTimeoutsFn>(m, "WinHttpSetTimeouts");
    }
    // Every call path needs these four exports. setTimeouts is left out because ProxyForUrl works
    // without it.
    bool Usable() const { return getIEProxyConfig && open && getProxyForUrl && closeHandle; }
};

const WinHttp& Library() {
    // Never freed, not even at exit, while an abandoned question may run in it.
    static const WinHttp& library = *new WinHttp;
    return library;
}

// Texts the system allocated for us, freed with GlobalFree.
class GlobalText {
public:
    // Keeps a reference to the pointer itself, so whatever value the slot holds at destruction is
    // what gets freed. A null slot is left alone.
    explicit GlobalText(wchar_t*& slot) : m_slot(slot) {}
    ~GlobalText() {
        if (m_slot)
            ::GlobalFree(m_slot);
    }
    GlobalText(const GlobalText&) = delete;
    GlobalText& operator=(const GlobalText&) = delete;

private:
    wchar_t*& m_slot;
};

class Session {
public:
    // The handle may be null when the open failed, and the destructor then closes nothing. The
    // library reference stays valid because Library() never frees its object.
    Session(const WinHttp& library, HINTERNET handle) : m_library(library), m_hSession(handle) {}
    ~Session() {
        if (m_hSession)
            m_library.closeHandle(m_hSession);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    HINTERNET get() const { return m_hSession; }

private:
    const WinHttp& m_library;
    HINTERNET m_hSession;
};

class WinHttpAutoProxySystem : public IAutoProxySystem {
public:
    bool ReadUserConfig(AutoProxyConfig& config) override {
        const WinHttp& library = Library();
        if (!library.Usable())
            return false;
        WINHTTP_CURRENT_USER_IE_PROXY_CONFIG ie = {};
        if (!library.getIEProxyConfig(&ie))
            return false;
        // The guards are made before any field is read, so all three system texts are freed on
        // every return. The script address is copied into config before the guards run at the end
        // of the scope.
        GlobalText script(ie.lpszAutoConfigUrl), proxy(ie.lpszProxy), bypass(ie.lpszProxyBypass);
        config.bAutoDetect = ie.fAutoDetect != FALSE;
        config.strScriptUrl = ie.lpszAutoConfigUrl ? ie.lpszAutoConfigUrl : L"";
        return true;
    }

    bool ProxyForUrl(const std::wstring& url, const AutoProxyConfig& config,
                     std::wstring& proxyList, DWORD& error) override {
        proxyList.clear();
        const WinHttp& library = Library();
        if (!library.Usable()) {
            error = ERROR_PROC_NOT_FOUND;
            return false;
        }
        // The session itself is opened without a proxy, so any script download goes out directly.
        Session session(library, library.open(L"Mozilla/4.0", WINHTTP_ACCESS_TYPE_NO_PROXY,
                                              WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
        if (!session.get()) {
            error = ::GetLastError();
            return false;
        }
        // When the export is missing, the session keeps WinHTTP's default waits.
        if (library.setTimeouts)
            library.setTimeouts(session.get(), kResolveTimeoutMs, kConnectTimeoutMs, kSendTimeoutMs,
                                kReceiveTimeoutMs);

        // Auto-detect and a script address can both be set, and each one adds its own flag.
        WINHTTP_AUTOPROXY_OPTIONS options = {};
        if (config.bAutoDetect) {
            options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
            options.dwAutoDetectFlags =
                WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
        }
        if (!config.strScriptUrl.empty()) {
            options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
            options.lpszAutoConfigUrl = config.strScriptUrl.c_str();
        }
        WINHTTP_PROXY_INFO info = {};
        // Sign in to the script's server only when it asks for it.
        options.fAutoLogonIfChallenged = FALSE;
        BOOL ok = library.getProxyForUrl(session.get(), url.c_str(), &options, &info);
        // The error is read right after the call. Only a login failure earns a second try, which
        // reuses the same options and session but now allows automatic sign-in.
        if (!ok && ::GetLastError() == ERROR_WINHTTP_LOGIN_FAILURE) {
            options.fAutoLogonIfChallenged = TRUE;
            ok = library.getProxyForUrl(session.get(), url.c_str(), &options, &info);
        }
        if (!ok) {
            error = ::GetLastError();
            return false;
        }
        GlobalText proxy(info.lpszProxy), bypass(info.lpszProxyBypass);
        // Direct access or a missing list leaves proxyList empty and still returns true, so an
        // empty list means no proxy rather than failure.
        if (info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY && info.lpszProxy)
            proxyList = info.lpszProxy;
        return true;
    }
};

}  // namespace

// Each call makes a new object, and all of them share the one loaded library.
std::shared_ptr<IAutoProxySystem> MakeWinHttpAutoProxySystem() {
    return std::make_shared<WinHttpAutoProxySystem>();
}
