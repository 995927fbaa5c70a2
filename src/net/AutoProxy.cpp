/*
 * Resolves the proxy for one transfer from the user's automatic configuration and keeps each
 * answer by scheme, host and port for the rest of the run. Resolve looks in the cache, then takes
 * m_askLock so that only one question reaches the system at a time. Ask hands a shared Question to
 * RunQuestion on a thread of its own and waits up to the bound, then ParseAutoProxyList turns the
 * returned list into type, host and port. After one timeout, m_bGivenUp makes every host not yet
 * cached go without a proxy. AutoProxyForRun makes the single resolver lazily under g_runLock.
 */
#include "net/AutoProxy.h"

#include <cwctype>
#include <utility>

#include "base/Log.h"
#include "base/StringConv.h"
#include "base/UniqueAny.h"
#include "net/WinHttpAutoProxy.h"

namespace {

// One question to the system, shared by the asking thread and the thread that
// runs it: whichever ends last frees it.
struct Question {
    // Held by shared_ptr so that the system stays alive for a thread that the asker abandoned
    // after a timeout.
    std::shared_ptr<IAutoProxySystem> pSystem;
    std::wstring strUrl;
    AutoProxyConfig config;
    std::wstring strList;
    DWORD dwError = 0;
    bool bConfigured = false;  // the user has an automatic configuration
    bool bOk = false;
    // Set by RunQuestion only after every result field is written, so the asker reads them only
    // after its wait succeeds.
    torva::unique_event done;
};

// Reading the configuration loads the system's library, which the bound
// covers as well as the script.
DWORD WINAPI RunQuestion(void* param) {
    // The thread owns the heap shared_ptr passed as its parameter and deletes it on exit; when the
    // asker has already timed out and left, this drops the last share and frees the Question.
    std::unique_ptr<std::shared_ptr<Question>> hold(static_cast<std::shared_ptr<Question>*>(param));
    Question& q = **hold;
    // A configuration that reads fine but has neither auto-detection nor a script address counts
    // as none, so ProxyForUrl is not called.
    q.bConfigured = q.pSystem->ReadUserConfig(q.config) && q.config.Any();
    if (q.bConfigured)
        q.bOk = q.pSystem->ProxyForUrl(q.strUrl, q.config, q.strList, q.dwError);
    ::SetEvent(q.done.get());
    return 0;
}

// Compares the lower-cased text against `prefix`, which must itself be lower case; running past
// the end of `text` gives false. For example, "SOCKS=h:1" at 0 matches "socks=".
bool StartsWithNoCase(const std::wstring& text, size_t at, const wchar_t* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (at + i >= text.size() || std::towlower(text[at + i]) != prefix[i])
            return false;
    return true;
}

bool IsSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

}  // namespace

std::wstring AutoProxyKey(const std::wstring& url) {
    std::wstring key = torva::ToLowerAscii(url);
    const size_t scheme = key.find(L"://");
    size_t start = scheme == std::wstring::npos ? 0 : scheme + 3;
    size_t end = key.find_first_of(L"/?#", start);
    if (end == std::wstring::npos)
        end = key.size();
    // User name and password are no part of the host.
    const size_t at = key.rfind(L'@', end);
    // `at >= start` keeps an '@' that lies before the authority from being taken as the end of
    // user information.
    if (at != std::wstring::npos && at >= start) {
        key.erase(start, at + 1 - start);
        // The end shifts left by exactly the number of characters erased.
        end -= at + 1 - start;
    }
    key.resize(end);
    return key;
}

bool ParseAutoProxyList(const std::wstring& list, ProxyType& type, std::wstring& host, long& port) {
    // The first non-empty entry decides.
    size_t start = 0;
    std::wstring entry;
    // `<=` lets the text after the last ';' be an entry; a final `start` of size + 1 ends the
    // loop. For example, " ; ;PROXY a:1" skips two blank entries.
    while (start <= list.size()) {
        size_t end = list.find(L';', start);
        if (end == std::wstring::npos)
            end = list.size();
        size_t first = start, last = end;
        while (first < last && IsSpace(list[first])) ++first;
        while (last > first && IsSpace(list[last - 1])) --last;
        start = end + 1;
        if (first < last) {
            entry = list.substr(first, last - first);
            break;
        }
    }
    if (entry.empty())
        return false;

    // A script's answer names its kind first ("PROXY host:port"); a system's
    // list may carry "http=" or "socks=" before the address.
    type = ProxyType::Http;
    size_t at = 0;
    // Without a blank, the whole entry is the word, so a lone "DIRECT" is recognised and
    // "host:port" falls through to the address branch.
    const size_t space = entry.find_first_of(L" \t");
    const std::wstring word = torva::ToLowerAscii(entry.substr(0, space));
    if (word == L"direct")
        return false;
    if (word == L"proxy" || word == L"http" || word == L"https" || word == L"socks" ||
        word == L"socks5") {
        if (space == std::wstring::npos)
            return false;  // a kind without an address
        if (word == L"socks" || word == L"socks5")
            type = ProxyType::Socks5;
        at = space;
    } else if (StartsWithNoCase(entry, 0, L"socks=")) {
        type = ProxyType::Socks5;
        at = 6;
    } else if (StartsWithNoCase(entry, 0, L"http=")) {
        at = 5;
    }
    while (at < entry.size() && IsSpace(entry[at])) ++at;
    std::wstring rest = entry.substr(at);
    // A proxy named as an address: only its authority counts.
    const size_t scheme = rest.find(L"://");
    if (scheme != std::wstring::npos)
        rest.erase(0, scheme + 3);
    const size_t slash = rest.find(L'/');
    if (slash != std::wstring::npos)
        rest.resize(slash);

    size_t colon;
    // A bracketed IPv6 host keeps its brackets, and a port counts only when ':' follows ']'
    // directly: "[::1]:8080" gives host "[::1]" and port 8080.
    if (!rest.empty() && rest[0] == L'[') {
        const size_t close = rest.find(L']');
        if (close == std::wstring::npos)
            return false;
        host = rest.substr(0, close + 1);
        colon = rest.size() > close + 1 && rest[close + 1] == L':' ? close + 1 : std::wstring::npos;
    } else {
        colon = rest.find(L':');
        host = rest.substr(0, colon);
    }
    // A port outside 1..65535, or none at all, keeps the default.
    port = kDefaultProxyPort;
    if (colon != std::wstring::npos) {
        const int value = torva::LeadingInt(std::wstring_view(rest).substr(colon + 1));
        if (value > 0 && value <= 65535)
            port = value;
    }
    // An address such as ":8080" leaves the host empty and counts as no proxy.
    return !host.empty();
}

KAutoProxy::KAutoProxy(std::shared_ptr<IAutoProxySystem> system, DWORD boundMs)
    : m_pSystem(std::move(system)), m_dwBoundMs(boundMs) {}

// Only a Proxy outcome sets bUse; every other outcome leaves type, host and port of `out`
// untouched.
void KAutoProxy::CopyTo(const Answer& answer, ProxySettings& out) {
    out.bUse = answer.outcome == Outcome::Proxy;
    if (!out.bUse)
        return;
    out.type = answer.type;
    out.strHost = answer.strHost;
    out.nPort = answer.nPort;
}

void KAutoProxy::Resolve(const std::wstring& url, ProxySettings& out) {
    // Cleared first so that every early return means no proxy.
    out.bUse = false;
    const std::wstring key = AutoProxyKey(url);
    {
        // The first look happens without m_askLock, so hosts already answered never wait behind a
        // question in flight.
        std::lock_guard<std::mutex> guard(m_cacheLock);
        auto found = m_answers.find(key);
        if (found != m_answers.end())
            return CopyTo(found->second, out);
        if (m_bGivenUp)
            return;
    }
    // Transfers to other hosts that are known already do not wait for this one.
    std::lock_guard<std::mutex> asking(m_askLock);
    {
        // Looked up again because another thread may have asked for the same key while this one
        // waited for m_askLock.
        std::lock_guard<std::mutex> guard(m_cacheLock);
        auto found = m_answers.find(key);
        if (found != m_answers.end())
            return CopyTo(found->second, out);
        if (m_bGivenUp)
            return;
    }
    const Answer answer = Ask(url, key);
    std::lock_guard<std::mutex> guard(m_cacheLock);
    // A timeout is not cached but gives up for the run; every other outcome, including Failed and
    // NoConfig, is kept so the system is not asked again for that key.
    if (answer.outcome == Outcome::TimedOut)
        m_bGivenUp = true;
    else
        m_answers[key] = answer;
    CopyTo(answer, out);
}

KAutoProxy::Answer KAutoProxy::Ask(const std::wstring& url, const std::wstring& key) {
    Answer answer;
    if (!m_pSystem)
        return answer;

    // Logged by host only: an address's path and query are none of the log's business.
    const std::string urlText = torva::WideToAnsi(key);
    auto question = std::make_shared<Question>();
    question->pSystem = m_pSystem;
    question->strUrl = url;
    question->done.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // A second share on the heap, handed to the thread, which deletes it when it ends.
    auto* hold = new std::shared_ptr<Question>(question);
    torva::unique_thread thread;
    // The thread is started only when the event exists, since its wait would otherwise fail at
    // once.
    if (question->done)
        thread.reset(::CreateThread(nullptr, 0, &RunQuestion, hold, 0, nullptr));
    if (!thread) {
        // RunQuestion never ran, so its share must be freed here.
        delete hold;
        answer.outcome = Outcome::Failed;
        LogLine("AutoProxy -- cannot ask for %s, error %lu: no proxy", urlText.c_str(),
                ::GetLastError());
        return answer;
    }
    // A script that hangs keeps its thread; the transfer goes on without it.
    if (::WaitForSingleObject(question->done.get(), m_dwBoundMs) != WAIT_OBJECT_0) {
        answer.outcome = Outcome::TimedOut;
        LogLine("AutoProxy -- no answer for %s within %lu ms: no proxy for this run",
                urlText.c_str(), m_dwBoundMs);
        return answer;
    }
    // Leaves the NoConfig outcome of a fresh Answer.
    if (!question->bConfigured)
        return answer;  // no automatic configuration: no proxy, nothing to log
    if (!question->bOk) {
        answer.outcome = Outcome::Failed;
        LogLine("AutoProxy -- configuration failed for %s, error %lu: no proxy", urlText.c_str(),
                question->dwError);
        return answer;
    }
    // An empty list, "DIRECT" or an entry without a usable host all mean going direct.
    if (!ParseAutoProxyList(question->strList, answer.type, answer.strHost, answer.nPort)) {
        answer.outcome = Outcome::Direct;
        LogLine("AutoProxy -- %s goes direct", urlText.c_str());
        return answer;
    }
    answer.outcome = Outcome::Proxy;
    LogLine("AutoProxy -- %s through %s:%ld", urlText.c_str(),
            torva::WideToAnsi(answer.strHost).c_str(), answer.nPort);
    return answer;
}

namespace {

// Guards both the lazy creation and the test replacement of g_run.
std::mutex g_runLock;
std::unique_ptr<KAutoProxy> g_run;

}  // namespace

// The reference stays valid until ResetAutoProxyForTest replaces the resolver.
KAutoProxy& AutoProxyForRun() {
    std::lock_guard<std::mutex> guard(g_runLock);
    if (!g_run)
        g_run.reset(new KAutoProxy(MakeWinHttpAutoProxySystem(), kAutoProxyBoundMs));
    return *g_run;
}

// A null system stands for the real system, and the cache starts empty.
void ResetAutoProxyForTest(std::shared_ptr<IAutoProxySystem> system, DWORD boundMs) {
    std::lock_guard<std::mutex> guard(g_runLock);
    if (!system)
        system = MakeWinHttpAutoProxySystem();
    g_run.reset(new KAutoProxy(std::move(system), boundMs));
}
