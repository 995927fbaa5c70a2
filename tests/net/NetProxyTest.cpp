// Transfers behind a company proxy (tools/proxy_service): every transfer goes
// through the proxy of the settings; a proxy that demands NTLM is answered
// with the user's own account; the system's automatic configuration script,
// named in this prefix's Internet settings, picks the proxy, DIRECT, or none
// when it never answers.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "DownloadFixture.h"
#include "common/ProxyScopes.h"
#include "common/TestEnv.h"
#include "TestPorts.h"
#include "net/AutoProxy.h"
#include "net/Download.h"
#include "net/DownloadCodes.h"
#include "net/KCurlDownloader.h"
#include "net/PostData.h"
#include "net/ProxySettings.h"

namespace {

const std::string kProxy = TORVA_PROXY_ORIGIN;

class NetProxy : public downloadtest::DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        ASSERT_EQ(200, Control("none")) << "proxy service not running";
        ResetAutoProxyForTest(nullptr, kAutoProxyBoundMs);
    }
    void TearDown() override {
        ResetAutoProxyForTest(nullptr, kAutoProxyBoundMs);
        Control("none");
        DownloadTest::TearDown();
    }
    // Sets what the proxy demands and clears its record.
    static long Control(const std::string& auth) {
        return testenv::HttpRequest("POST", kProxy + "/control", "{\"auth\": \"" + auth + "\"}");
    }
    static std::string Record() {
        std::string text;
        testenv::HttpRequest("GET", kProxy + "/record", "", &text);
        return text;
    }
    static std::string Scripts() {
        std::string text;
        testenv::HttpRequest("GET", kProxy + "/scripts", "", &text);
        return text;
    }
    static std::string Narrow(const std::wstring& text) {
        return std::string(text.begin(), text.end());
    }
    // One record entry's beginning: method and target.
    static std::string Entry(const std::string& method, const std::wstring& url) {
        return "{\"method\": \"" + method + "\", \"target\": \"" + Narrow(url) + "\"";
    }
};

TEST_F(NetProxy, EveryTransferGoesThroughTheProxyOfTheSettings) {
    testenv::ProductProxyScope product(kProxyModeHttp, L"127.0.0.1", TORVA_PROXY_PORT);
    ASSERT_TRUE(product.Ok());
    const std::string bytes = ServeFile("through.bin", 300000);

    int code = -1;
    ASSERT_EQ(download::kOk, DownloadFile(Url("through.bin"), Target(L"a.bin"), &code, nullptr, 0));
    EXPECT_EQ(bytes, testenv::ReadFileBytes(Target(L"a.bin")));
    KCurlDownloader resumable;
    ASSERT_EQ(download::kOk,
              resumable.DownloadResumable(Url("through.bin"), Target(L"b.bin"), &code, nullptr));
    EXPECT_EQ(bytes, testenv::ReadFileBytes(Target(L"b.bin")));
    const char message[] = "report";
    std::vector<unsigned char> reply;
    const std::wstring postUrl = L"" TORVA_PROXY_ORIGIN L"/scripts";
    EXPECT_EQ(200, PostData(postUrl, message, sizeof(message), 10, 10, reply));

    const std::string record = Record();
    // The header probe and the transfer of each download, and the post.
    EXPECT_EQ(2, CountOf(record, Entry("HEAD", Url("through.bin")))) << record;
    EXPECT_LE(2, CountOf(record, Entry("GET", Url("through.bin")))) << record;
    EXPECT_EQ(1, CountOf(record, Entry("POST", postUrl))) << record;
}

TEST_F(NetProxy, BasicCredentialsOfTheSettingsStayBasic) {
    testenv::ProductProxyScope product(kProxyModeHttp, L"127.0.0.1", TORVA_PROXY_PORT);
    ASSERT_TRUE(product.Ok());
    ASSERT_TRUE(product.SetCredentials(L"alice", L"s3cret"));
    ServeFile("basic.bin", 1000);
    int code = -1;
    ASSERT_EQ(download::kOk, DownloadFile(Url("basic.bin"), Target(L"c.bin"), &code, nullptr, 0));
    const std::string record = Record();
    EXPECT_EQ(0, CountOf(record, "\"auth\": \"\"")) << record;
    EXPECT_EQ(2, CountOf(record, "\"auth\": \"Basic\"")) << record;
}

// The proxy answers 407 offering NTLM; the next request must carry an NTLM
// negotiate message made by the system for the user running the program, no
// password asked for or stored.
TEST_F(NetProxy, ProxyDemandingNtlmIsAnsweredWithTheUsersOwnAccount) {
    ASSERT_EQ(200, Control("ntlm"));
    testenv::ProductProxyScope product(kProxyModeHttp, L"127.0.0.1", TORVA_PROXY_PORT);
    ASSERT_TRUE(product.Ok());
    const std::string bytes = ServeFile("ntlm.bin", 50000);

    int code = -1;
    const int status = DownloadFile(Url("ntlm.bin"), Target(L"d.bin"), &code, nullptr, 0);
    const std::string record = Record();
    ASSERT_LE(2, CountOf(record, "{")) << record;
    // First unsigned, refused with the offer; then the negotiate message.
    EXPECT_EQ(0u, record.find("[" + Entry("HEAD", Url("ntlm.bin")) +
                              ", \"auth\": \"\", \"ntlm\": 0, \"user\": \"\", \"domain\": \"\", "
                              "\"status\": 407}"))
        << record;
    EXPECT_LE(1, CountOf(record, "\"auth\": \"NTLM\", \"ntlm\": 1")) << record;
    EXPECT_EQ(0, CountOf(record, "\"auth\": \"Basic\"")) << record;

    if (CountOf(record, "\"ntlm\": 3") > 0) {
        // The system answered the challenge for the user: the proxy let it through.
        EXPECT_EQ(download::kOk, status) << code;
        EXPECT_EQ(bytes, testenv::ReadFileBytes(Target(L"d.bin")));
        return;
    }
    // The system made the negotiate message but cannot answer the challenge
    // for the current user (Wine's NTLM runs Samba's ntlm_auth, which has the
    // account's credentials only from a domain member's winbindd). The download
    // then ends failed at once; nobody is asked for a password.
    std::printf("note: no NTLM authenticate message here; the proxy saw %s\n", record.c_str());
    EXPECT_EQ(download::kTransferFailed, status);
    EXPECT_NE(0, code);
    EXPECT_FALSE(testenv::FileExists(Target(L"d.bin")));
}

// ---- the system's automatic configuration, through WinHTTP ----

class NetAutoProxy : public NetProxy {
protected:
    // Mode 1, the prefix naming `script` of the proxy service, a resolver
    // with an empty cache and `boundMs`.
    void UseScript(const std::string& script, DWORD boundMs) {
        m_pProduct.reset(new testenv::ProductProxyScope(kProxyModeSystem));
        ASSERT_TRUE(m_pProduct->Ok());
        m_pSettings.reset(new testenv::InternetSettingsScope(kProxy + "/pac/" + script, false));
        ASSERT_TRUE(m_pSettings->Ok());
        ResetAutoProxyForTest(nullptr, boundMs);
    }
    void TearDown() override {
        m_pSettings.reset();
        m_pProduct.reset();
        NetProxy::TearDown();
    }

    std::unique_ptr<testenv::ProductProxyScope> m_pProduct;
    std::unique_ptr<testenv::InternetSettingsScope> m_pSettings;
};

TEST_F(NetAutoProxy, ScriptNamingTheProxyCarriesTheTransfers) {
    UseScript("proxy.pac", kAutoProxyBoundMs);
    const std::string bytes = ServeFile("pac.bin", 20000);
    int code = -1;
    ASSERT_EQ(download::kOk, DownloadFile(Url("pac.bin"), Target(L"e.bin"), &code, nullptr, 0))
        << code;
    EXPECT_EQ(bytes, testenv::ReadFileBytes(Target(L"e.bin")));
    const std::string record = Record();
    EXPECT_EQ(1, CountOf(record, Entry("HEAD", Url("pac.bin")))) << record;
    EXPECT_EQ(1, CountOf(record, Entry("GET", Url("pac.bin")))) << record;
    EXPECT_EQ(1, CountOf(Scripts(), "proxy.pac"));
    const std::string log = StopLog();
    EXPECT_EQ(1, CountOf(log, "AutoProxy -- " TORVA_PACKET_ORIGIN " through 127.0.0.1:")) << log;
}

TEST_F(NetAutoProxy, ScriptAnsweringDirectGoesDirect) {
    UseScript("direct.pac", kAutoProxyBoundMs);
    const std::string bytes = ServeFile("direct.bin", 20000);
    int code = -1;
    ASSERT_EQ(download::kOk, DownloadFile(Url("direct.bin"), Target(L"f.bin"), &code, nullptr, 0))
        << code;
    EXPECT_EQ(bytes, testenv::ReadFileBytes(Target(L"f.bin")));
    EXPECT_EQ("[]", Record());
    EXPECT_EQ(1, CountOf(Scripts(), "direct.pac"));
    const std::string log = StopLog();
    EXPECT_EQ(1, CountOf(log, "AutoProxy -- " TORVA_PACKET_ORIGIN " goes direct")) << log;
}

TEST_F(NetAutoProxy, ScriptThatNeverAnswersGivesNoProxyWithinTheBound) {
    constexpr DWORD kBoundMs = 2000;
    UseScript("stall.pac", kBoundMs);
    const std::string bytes = ServeFile("stall.bin", 20000);
    const unsigned long long start = testenv::TickMs();
    int code = -1;
    ASSERT_EQ(download::kOk, DownloadFile(Url("stall.bin"), Target(L"g.bin"), &code, nullptr, 0))
        << code;
    const unsigned long long took = testenv::TickMs() - start;
    EXPECT_EQ(bytes, testenv::ReadFileBytes(Target(L"g.bin")));
    // One bound for the probe; the transfer after it does not wait again.
    EXPECT_LT(took, testenv::ScaledMs(kBoundMs + 3000)) << took;
    EXPECT_EQ("[]", Record());
    EXPECT_EQ(1, CountOf(Scripts(), "stall.pac"));
    const std::string log = StopLog();
    EXPECT_EQ(1, CountOf(log, "AutoProxy -- no answer for " TORVA_PACKET_ORIGIN)) << log;
}

TEST_F(NetAutoProxy, MissingScriptGivesNoProxy) {
    UseScript("missing.pac", kAutoProxyBoundMs);
    ServeFile("missing.bin", 2000);
    int code = -1;
    ASSERT_EQ(download::kOk, DownloadFile(Url("missing.bin"), Target(L"h.bin"), &code, nullptr, 0))
        << code;
    EXPECT_EQ("[]", Record());
    const std::string log = StopLog();
    EXPECT_EQ(1, CountOf(log, "AutoProxy -- configuration failed for " TORVA_PACKET_ORIGIN)) << log;
}

}  // namespace
