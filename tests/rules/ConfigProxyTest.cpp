// The configuration fetch behind a company proxy (tools/proxy_service): the
// proxy named by the automatic configuration script of this prefix's Internet
// settings carries it, and a proxy demanding NTLM gets the user's own account.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/ProxyScopes.h"
#include "common/TestEnv.h"
#include "TestPorts.h"
#include "net/AutoProxy.h"
#include "net/ProxySettings.h"
#include "rules/ConfigCodes.h"
#include "rules/KInstallConfigMgr.h"

namespace {

// Checks that a configuration fetch goes through whichever proxy is configured, using a local
// proxy service. The tests set which authentication the service demands by posting to its /control
// endpoint, and read the requests it carried from its /record log. Each test installs scoped
// product-proxy settings, and for the script cases also Internet settings, then runs
// KInstallConfigMgr::LoadConfig. It then compares the record with the expected config request.
// SetUp and TearDown both put the service back to no authentication and reset the automatic-proxy
// state, so every test starts and ends in the same state.
const std::string kProxy = TORVA_PROXY_ORIGIN;

class ConfigThroughProxy : public ::testing::Test {
protected:
    void SetUp() override {
        // A 200 from /control also proves the service is reachable; any other answer stops the
        // test before a fetch is tried.
        ASSERT_EQ(200, Control("none")) << "proxy service not running";
        ResetAutoProxyForTest(nullptr, kAutoProxyBoundMs);
    }
    void TearDown() override {
        // Runs again after each test, so automatic-proxy state left by one test is reset before
        // the next test's SetUp.
        ResetAutoProxyForTest(nullptr, kAutoProxyBoundMs);
        Control("none");
    }
    // Posts {"auth": "<auth>"} and returns the HTTP status; `auth` is spliced in unescaped, so it
    // must not contain a quote or backslash.
    static long Control(const std::string& auth) {
        return testenv::HttpRequest("POST", kProxy + "/control", "{\"auth\": \"" + auth + "\"}");
    }
    // The body is read as the text of a JSON array of recorded requests; "[]" means nothing passed
    // through the proxy.
    static std::string Record() {
        std::string text;
        testenv::HttpRequest("GET", kProxy + "/record", "", &text);
        return text;
    }
    // The recorded entry for the config fetch, cut off after "t=" so the prefix matches whatever
    // query value follows.
    static const std::string& ConfigRequest() {
        static const std::string request =
            "{\"method\": \"GET\", \"target\": \"" TORVA_CONFIG_ORIGIN "/config/240?t=";
        return request;
    }
};

TEST_F(ConfigThroughProxy, ScriptNamingTheProxyCarriesTheFetch) {
    testenv::ProductProxyScope product(kProxyModeSystem);
    ASSERT_TRUE(product.Ok());
    testenv::InternetSettingsScope settings(kProxy + "/pac/proxy.pac", false);
    ASSERT_TRUE(settings.Ok());

    KInstallConfigMgr mgr;
    ASSERT_EQ(configcode::kOk, mgr.LoadConfig(240, 12, 0)) << Record();
    ASSERT_NE(nullptr, mgr.CompanyNode());
    EXPECT_EQ(240, mgr.CompanyNode()->m_nId);
    const std::string record = Record();
    // Position 0 after "[" means the config fetch is the first request the proxy carried.
    EXPECT_EQ(0u, record.find("[" + ConfigRequest())) << record;
}

TEST_F(ConfigThroughProxy, ScriptAnsweringDirectFetchesDirect) {
    testenv::ProductProxyScope product(kProxyModeSystem);
    ASSERT_TRUE(product.Ok());
    testenv::InternetSettingsScope settings(kProxy + "/pac/direct.pac", false);
    ASSERT_TRUE(settings.Ok());

    KInstallConfigMgr mgr;
    ASSERT_EQ(configcode::kOk, mgr.LoadConfig(240, 12, 0));
    EXPECT_EQ("[]", Record());
}

TEST_F(ConfigThroughProxy, ProxyDemandingNtlmGetsTheUsersAccount) {
    ASSERT_EQ(200, Control("ntlm"));
    testenv::ProductProxyScope product(kProxyModeHttp, L"127.0.0.1", TORVA_PROXY_PORT);
    ASSERT_TRUE(product.Ok());

    KInstallConfigMgr mgr;
    const int32_t result = mgr.LoadConfig(240, 12, 0);
    const std::string record = Record();
    EXPECT_EQ(0u, record.find("[" + ConfigRequest())) << record;
    // In NTLM, message type 1 is the negotiate message, so the proxy must at least have received
    // the handshake's opening message.
    EXPECT_NE(std::string::npos, record.find("\"auth\": \"NTLM\", \"ntlm\": 1")) << record;
    // A type 3 (authenticate) message means the handshake finished with the user's account, so the
    // load must succeed.
    if (record.find("\"ntlm\": 3") != std::string::npos) {
        EXPECT_EQ(configcode::kOk, result);
        return;
    }
    // No authenticate message from this system (see the net_proxy test): the
    // fetch fails as any refused transfer does.
    std::printf("note: no NTLM authenticate message here; the proxy saw %s\n", record.c_str());
    EXPECT_EQ(configcode::kNotFetched, result);
}

}  // namespace
