// The automatic proxy configuration's resolution logic against a stand-in for
// the system: the answers kept per host for the run, DIRECT, the first proxy
// of a list, failures, and a script that never answers.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/TestEnv.h"
#include "base/UniqueAny.h"
#include "net/AutoProxy.h"

namespace {

// Answers every question with the same list, or fails; may hold each question
// until released, as a script that hangs would.
class FakeSystem : public IAutoProxySystem {
public:
    // The script URL makes the configuration look automatic, so the resolver asks. The entered
    // event is manual-reset and starts unsignaled, so once a question sets it, it stays set for
    // any later waiter.
    FakeSystem() {
        config.strScriptUrl = L"http://wpad.corp.example/proxy.pac";
        entered.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    }

    // Every read is counted so tests can check how often the resolver reads the user's
    // configuration. The copy is handed out even when the configuration is reported unreadable.
    bool ReadUserConfig(AutoProxyConfig& out) override {
        ++nConfigReads;
        out = config;
        return bConfigReadable;
    }
    // The URL and script URL are recorded under the lock because several threads may ask at once.
    // The answer fields are read only after the optional wait, so a test may change them while a
    // question is held.
    bool ProxyForUrl(const std::wstring& url, const AutoProxyConfig& asked, std::wstring& list,
                     DWORD& error) override {
        {
            std::lock_guard<std::mutex> guard(lock);
            urls.push_back(url);
            scriptUrls.push_back(asked.strScriptUrl);
        }
        ++nQuestions;
        ::SetEvent(entered.get());
        // release is empty unless HoldQuestions ran, so by default the answer comes at once.
        if (release)
            ::WaitForSingleObject(release.get(), INFINITE);
        list = strList;
        error = dwError;
        return bOk;
    }
    // A fresh manual-reset event starts unsignaled. Every held question waits on it, and one
    // SetEvent frees all of them together.
    void HoldQuestions() { release.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr)); }
    void ReleaseQuestions() { ::SetEvent(release.get()); }

    AutoProxyConfig config;
    bool bConfigReadable = true;
    bool bOk = true;
    std::wstring strList = L"PROXY 10.0.0.5:3128; DIRECT";
    DWORD dwError = 0;
    std::atomic<int> nConfigReads{0};
    std::atomic<int> nQuestions{0};
    std::mutex lock;
    std::vector<std::wstring> urls;
    std::vector<std::wstring> scriptUrls;
    torva::unique_event entered;
    torva::unique_event release;
};

// One row of the ListParsing table. The host and port are checked only when bProxy is true.
struct ListCase {
    const wchar_t* list;
    bool bProxy;
    ProxyType type;
    const wchar_t* host;
    long port;
};

// Only the first entry counts, so a leading DIRECT wins over a later proxy. Ports 0 and 70000 fall
// back to 80, as a bare host does. An IPv6 host keeps its brackets, and an unclosed bracket is
// refused.
TEST(AutoProxy, ListParsing) {
    const ListCase cases[] = {
        {L"proxy.corp:8080", true, ProxyType::Http, L"proxy.corp", 8080},
        {L"proxy.corp:8080;backup.corp:3128", true, ProxyType::Http, L"proxy.corp", 8080},
        {L"  ; ;proxy.corp:81 ", true, ProxyType::Http, L"proxy.corp", 81},
        {L"PROXY a.corp:8080; PROXY b.corp:8081; DIRECT", true, ProxyType::Http, L"a.corp", 8080},
        {L"proxy   a.corp:8080", true, ProxyType::Http, L"a.corp", 8080},
        {L"HTTP a.corp:8080", true, ProxyType::Http, L"a.corp", 8080},
        {L"SOCKS s.corp:1080", true, ProxyType::Socks5, L"s.corp", 1080},
        {L"SOCKS5 s.corp:1081", true, ProxyType::Socks5, L"s.corp", 1081},
        {L"socks=s.corp:1082", true, ProxyType::Socks5, L"s.corp", 1082},
        {L"http=h.corp:3128", true, ProxyType::Http, L"h.corp", 3128},
        {L"http://h.corp:3128/", true, ProxyType::Http, L"h.corp", 3128},
        {L"bare.corp", true, ProxyType::Http, L"bare.corp", 80},
        {L"zero.corp:0", true, ProxyType::Http, L"zero.corp", 80},
        {L"big.corp:70000", true, ProxyType::Http, L"big.corp", 80},
        {L"[fd00::1]:8080", true, ProxyType::Http, L"[fd00::1]", 8080},
        {L"[fd00::1]", true, ProxyType::Http, L"[fd00::1]", 80},
        {L"DIRECT", false, ProxyType::Http, L"", 0},
        {L"direct; PROXY a.corp:8080", false, ProxyType::Http, L"", 0},
        {L"", false, ProxyType::Http, L"", 0},
        {L" ; ; ", false, ProxyType::Http, L"", 0},
        {L"PROXY ", false, ProxyType::Http, L"", 0},
        {L":8080", false, ProxyType::Http, L"", 0},
        {L"[fd00::1:8080", false, ProxyType::Http, L"", 0},
    };
    for (const ListCase& c : cases) {
        // Each wide character is narrowed by truncation, which is enough because every list here
        // is ASCII.
        SCOPED_TRACE(testing::Message()
                     << "list \"" << std::string(c.list, c.list + wcslen(c.list)) << "\"");
        // The outputs start at values no case expects, so a parser that leaves them untouched on
        // success fails the comparison.
        ProxyType type = ProxyType::Unset;
        std::wstring host;
        long port = -1;
        // A wrong verdict stops the test, since the outputs below would then mean nothing.
        ASSERT_EQ(c.bProxy, ParseAutoProxyList(c.list, type, host, port));
        if (!c.bProxy)
            continue;
        EXPECT_EQ(c.type, type);
        EXPECT_EQ(std::wstring(c.host), host);
        EXPECT_EQ(c.port, port);
    }
}

// The key keeps the scheme, the lowercased host and any explicit port. It drops user info, path,
// query and fragment. The '@' in "?q=a@b" comes after the host, so it is not taken as user info,
// and a URL without a scheme keeps only its host.
TEST(AutoProxy, KeyIsSchemeHostAndPort) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"http://Config.Example.com/config/240?t=1", L"http://config.example.com"},
        {L"http://config.example.com:8080/a/b", L"http://config.example.com:8080"},
        {L"https://config.example.com", L"https://config.example.com"},
        {L"http://user:pw@host.example/x", L"http://host.example"},
        {L"http://host.example?q=a@b", L"http://host.example"},
        {L"http://host.example#frag", L"http://host.example"},
        {L"host.example/path", L"host.example"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::wstring(c.second), AutoProxyKey(c.first));
    }
}

// This bound is never reached, because the fake answers at once.
constexpr DWORD kBoundMs = 2000;

TEST(AutoProxy, FirstProxyIsUsedAndKeptPerHostForTheRun) {
    auto fake = std::make_shared<FakeSystem>();
    KAutoProxy resolver(fake, kBoundMs);

    ProxySettings first;
    resolver.Resolve(L"http://config.example.com/config/240?t=1", first);
    EXPECT_TRUE(first.bUse);
    EXPECT_EQ(ProxyType::Http, first.type);
    EXPECT_EQ(L"10.0.0.5", first.strHost);
    EXPECT_EQ(3128, first.nPort);
    // The count is asserted before urls[0] and scriptUrls[0] are read, as these would be out of
    // range if nothing was asked.
    ASSERT_EQ(1, fake->nQuestions.load());
    EXPECT_EQ(L"http://config.example.com/config/240?t=1", fake->urls[0]);
    EXPECT_EQ(L"http://wpad.corp.example/proxy.pac", fake->scriptUrls[0]);

    // The same host with another path and case: answered from what is kept.
    ProxySettings again;
    resolver.Resolve(L"http://CONFIG.example.com/config/240?t=2", again);
    EXPECT_TRUE(again.bUse);
    EXPECT_EQ(L"10.0.0.5", again.strHost);
    // After lowercasing this is the same key, so there is neither a second question nor a second
    // configuration read.
    EXPECT_EQ(1, fake->nQuestions.load());
    EXPECT_EQ(1, fake->nConfigReads.load());

    // Another host, another port or another scheme: asked once each.
    fake->strList = L"other.corp:8080";
    ProxySettings other;
    resolver.Resolve(L"http://packets.example.com/p.exe", other);
    EXPECT_EQ(L"other.corp", other.strHost);
    resolver.Resolve(L"http://config.example.com:81/x", other);
    resolver.Resolve(L"https://config.example.com/x", other);
    // packets.example.com, port 81 and https are three new keys: 1 + 3 = 4.
    EXPECT_EQ(4, fake->nQuestions.load());
    resolver.Resolve(L"http://packets.example.com/q.exe", other);
    // packets.example.com is already kept, so the count stays at 4.
    EXPECT_EQ(4, fake->nQuestions.load());
}

TEST(AutoProxy, DirectMeansNoProxyAndIsKept) {
    auto fake = std::make_shared<FakeSystem>();
    // An empty list parses as no proxy, the same as DIRECT.
    fake->strList = L"";
    KAutoProxy resolver(fake, kBoundMs);
    for (int i = 0; i < 3; ++i) {
        ProxySettings s;
        s.bUse = true;  // whatever came before is replaced
        resolver.Resolve(L"http://reports.example.com/r", s);
        EXPECT_FALSE(s.bUse);
    }
    // The no-proxy answer is kept too: three resolves, one question.
    EXPECT_EQ(1, fake->nQuestions.load());
}

TEST(AutoProxy, FailedScriptMeansNoProxyForThatHost) {
    auto fake = std::make_shared<FakeSystem>();
    fake->bOk = false;
    fake->dwError = 12167;  // the script could not be fetched
    KAutoProxy resolver(fake, kBoundMs);
    ProxySettings s;
    resolver.Resolve(L"http://config.example.com/c", s);
    EXPECT_FALSE(s.bUse);
    // The failure itself is kept, so the same host is not asked again.
    resolver.Resolve(L"http://config.example.com/c", s);
    EXPECT_EQ(1, fake->nQuestions.load());

    // A failure is the answer for its host only: another host is asked.
    fake->bOk = true;
    resolver.Resolve(L"http://packets.example.com/p", s);
    EXPECT_TRUE(s.bUse);
    EXPECT_EQ(2, fake->nQuestions.load());
}

TEST(AutoProxy, WithoutAutomaticConfigurationNothingIsAsked) {
    auto none = std::make_shared<FakeSystem>();
    // Neither a script nor detection is set here, so the resolver has nothing to ask.
    none->config = AutoProxyConfig();
    auto unreadable = std::make_shared<FakeSystem>();
    unreadable->bConfigReadable = false;
    for (const auto& fake : {none, unreadable}) {
        KAutoProxy resolver(fake, kBoundMs);
        ProxySettings s;
        resolver.Resolve(L"http://config.example.com/c", s);
        EXPECT_FALSE(s.bUse);
        resolver.Resolve(L"http://config.example.com/c", s);
        EXPECT_EQ(0, fake->nQuestions.load());
        // An empty or unreadable configuration is read once and not read again for the second
        // resolve.
        EXPECT_EQ(1, fake->nConfigReads.load());
    }

    // Detection alone is a configuration too.
    auto detect = std::make_shared<FakeSystem>();
    detect->config = AutoProxyConfig();
    // With only detection and no script URL, the question is still asked, and the fake's default
    // list gives the proxy.
    detect->config.bAutoDetect = true;
    KAutoProxy resolver(detect, kBoundMs);
    ProxySettings s;
    resolver.Resolve(L"http://config.example.com/c", s);
    EXPECT_TRUE(s.bUse);
    EXPECT_EQ(1, detect->nQuestions.load());
}

TEST(AutoProxy, ScriptThatNeverAnswersGivesNoProxyWithinTheBound) {
    auto fake = std::make_shared<FakeSystem>();
    // The question is released only at the end of the test, so the first one hangs throughout.
    fake->HoldQuestions();
    constexpr DWORD kShortBoundMs = 300;
    KAutoProxy resolver(fake, kShortBoundMs);

    const unsigned long long start = testenv::TickMs();
    ProxySettings s;
    resolver.Resolve(L"http://config.example.com/c", s);
    const unsigned long long took = testenv::TickMs() - start;
    EXPECT_FALSE(s.bUse);
    // The resolve must wait about the full 300 ms bound before giving up.
    EXPECT_GE(took + 20, kShortBoundMs);  // the tick's granularity
    EXPECT_LT(took, testenv::ScaledMs(kShortBoundMs + 2000));
    EXPECT_EQ(1, fake->nQuestions.load());

    // The hanging question is not asked again, nor another one behind it:
    // later transfers go without a proxy at once.
    const unsigned long long later = testenv::TickMs();
    resolver.Resolve(L"http://config.example.com/c", s);
    resolver.Resolve(L"http://packets.example.com/p", s);
    EXPECT_FALSE(s.bUse);
    // Both later resolves together take less than one bound, so neither waits on the hanging
    // question.
    EXPECT_LT(testenv::TickMs() - later, static_cast<unsigned long long>(kShortBoundMs));
    EXPECT_EQ(1, fake->nQuestions.load());

    // The abandoned question ends when the system lets it; nothing waits for it.
    fake->ReleaseQuestions();
}

TEST(AutoProxy, ConcurrentTransfersToOneHostAskOnce) {
    auto fake = std::make_shared<FakeSystem>();
    fake->HoldQuestions();
    // The 10 s bound keeps the held question from being abandoned while the test waits for it.
    KAutoProxy resolver(fake, 10000);
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    std::atomic<int> proxied{0};
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&resolver, &proxied] {
            ProxySettings s;
            resolver.Resolve(L"http://reports.example.com/r", s);
            // Only a thread that received the fake's proxy counts, so a thread that gave up or
            // went direct would lower the total.
            if (s.bUse && s.strHost == L"10.0.0.5")
                ++proxied;
        });
    }
    // One question is under way; the others wait for its answer.
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(fake->entered.get(), testenv::ScaledMs(10000)));
    fake->ReleaseQuestions();
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(kThreads, proxied.load());
    // Four threads got the proxy from a single question.
    EXPECT_EQ(1, fake->nQuestions.load());
}

}  // namespace
