// LoadConfig end to end against the local configuration service
// (tools/config_service), including the failures it produces on request.

#include <gtest/gtest.h>

#include "RulesTestSupport.h"
#include "common/TestEnv.h"
#include "TestPorts.h"
#include "base/DeploySettings.h"
#include "rules/ConfigCodes.h"
#include "rules/ConfigFetch.h"
#include "rules/KInstallConfigMgr.h"

namespace {

// Base origin of the local configuration service; every control and configuration URL in these
// tests is this origin plus a path.
const std::string kService = TORVA_CONFIG_ORIGIN;
// SetUp installs this as the clock, so the t= value in the request URL can be matched exactly in
// ValidConfigurationLoads.
constexpr int64_t kFixedNow = 1765432100;

class LoadConfigHttp : public ::testing::Test {
protected:
    // Resetting first puts the service in a known state; a non-200 answer stops the test here,
    // since every test depends on the service.
    void SetUp() override {
        ASSERT_EQ(testenv::HttpRequest("POST", kService + "/control/reset", ""), 200)
            << "configuration service not running";
        rulestest::SetFakeNow(kFixedNow);
    }
    // Undoes what a test may change: the fake clock, deploy text overrides such as the URL set in
    // UnknownCompanyAndNoServer, and the service state.
    void TearDown() override {
        rulestest::UseSystemClock();
        deploy::ClearOverridesForTest();
        testenv::HttpRequest("POST", kService + "/control/reset", "");
    }
    // Sets how the service answers for one company id, e.g. "redirect", "tamper:N" or "404"; an
    // ASSERT inside a void helper only returns from the helper, so the calling test carries on
    // after a failure.
    static void Mode(const std::string& cid, const std::string& mode) {
        ASSERT_EQ(testenv::HttpRequest("POST", kService + "/control/mode/" + cid, mode), 200);
    }
    // Reads the service's log of received requests as text; tests search it for paths and header
    // lines.
    static std::string Requests() {
        std::string log;
        testenv::HttpRequest("GET", kService + "/control/requests", "", &log);
        return log;
    }
    // Counts the RSA blocks in the signed sample body: Base64 gives 3 bytes per 4 characters,
    // divided by the key's modulus size. With a 128-byte modulus, 1024 characters give 768 bytes,
    // or 6 blocks.
    static size_t SampleBlocks() {
        return (rulestest::ReadGenerated("sample.body").size() / 4 * 3) /
               deploy::ConfigKey(0).modulusSize;
    }
};

TEST_F(LoadConfigHttp, ValidConfigurationLoads) {
    KInstallConfigMgr mgr;
    ASSERT_EQ(mgr.LoadConfig(240, 12, 0), configcode::kOk);
    ASSERT_NE(mgr.CompanyNode(), nullptr);
    EXPECT_EQ(mgr.CompanyNode()->m_nId, 240);
    EXPECT_NE(mgr.CompanyNode()->FindTryno(12), nullptr);
    EXPECT_EQ(mgr.CheckParser()->ItemCount(), 3u);

    // The log must show the fixed time in the URL and each header LoadConfig sends.
    const std::string log = Requests();
    EXPECT_NE(log.find("/config/240?t=" + std::to_string(kFixedNow)), std::string::npos) << log;
    EXPECT_NE(log.find("\"User-Agent\": \"Mozilla/4.0\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"Accept\": \"*/*\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"Content-Type\": \"application/octet-stream\""), std::string::npos) << log;
}

TEST_F(LoadConfigHttp, SecondVariantUsesItsAddressAndKey) {
    KInstallConfigMgr mgr;
    // Variant 1 is fetched from the /config/{cid}/{tryno} form of the address, not /config/{cid}.
    ASSERT_EQ(mgr.LoadConfig(240, 12, 1), configcode::kOk);
    EXPECT_NE(Requests().find("/config/240/12?t="), std::string::npos);
}

TEST_F(LoadConfigHttp, InstalledConfigurationAndRedirect) {
    std::string xml = rulestest::ReadSource("tools/config_service/configs/240.xml");
    // The 16 characters replaced below are exactly company id="240", so only the id changes to
    // 7001 before the copy is installed on the service.
    const size_t at = xml.find("company id=\"240\"");
    ASSERT_NE(at, std::string::npos);
    xml.replace(at, 16, "company id=\"7001\"");
    ASSERT_EQ(testenv::HttpRequest("POST", kService + "/control/config/7001", xml), 200);
    Mode("7001", "redirect");
    KInstallConfigMgr mgr;
    ASSERT_EQ(mgr.LoadConfig(7001, 12, 0), configcode::kOk);
    EXPECT_EQ(mgr.CompanyNode()->m_nId, 7001);
    EXPECT_NE(Requests().find("redirected=1"), std::string::npos) << "the redirect was followed";
}

TEST_F(LoadConfigHttp, TamperedByteInAnyBlock) {
    // At least three blocks are needed so the loop covers the first, a middle and the last block.
    const size_t blocks = SampleBlocks();
    ASSERT_GE(blocks, 3u);
    for (size_t b = 0; b < blocks; ++b) {
        // tamper:b makes the service damage a byte in block b; every load must fail and leave no
        // company node.
        Mode("240", "tamper:" + std::to_string(b));
        KInstallConfigMgr mgr;
        // The first block decides whether anything decodes; a later one cuts
        // the document short, which then does not parse.
        EXPECT_EQ(mgr.LoadConfig(240, 12, 0),
                  b == 0 ? configcode::kDecodedEmpty : configcode::kBadDocument)
            << "block " << b;
        EXPECT_EQ(mgr.CompanyNode(), nullptr);
    }
}

// One serving mode of the service and the LoadConfig code it must produce.
struct FailureCase {
    const char* mode;
    int32_t expected;
};

class LoadConfigFailures : public LoadConfigHttp,
                           public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoadConfigFailures, GiveTheirCodes) {
    Mode("240", GetParam().mode);
    KInstallConfigMgr mgr;
    EXPECT_EQ(mgr.LoadConfig(240, 12, 0), GetParam().expected) << GetParam().mode;
    EXPECT_EQ(mgr.CompanyNode(), nullptr);
    // With nothing loaded, even an empty condition reports kNotLoaded.
    EXPECT_EQ(mgr.EvaluateCondition(""), configcode::kNotLoaded);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LoadConfigFailures,
    ::testing::Values(FailureCase{"wrongkey", configcode::kDecodedEmpty},
                      FailureCase{"truncate:4", configcode::kDecodedEmpty},  // not whole blocks
                      FailureCase{"truncate:1", configcode::kDecodedEmpty},  // not Base64
                      FailureCase{"unsigned", configcode::kDecodedEmpty},
                      FailureCase{"404", configcode::kNotFetched},
                      FailureCase{"500", configcode::kNotFetched},
                      FailureCase{"empty", configcode::kNotFetched}));

TEST_F(LoadConfigHttp, UnknownCompanyAndNoServer) {
    KInstallConfigMgr mgr;
    // An id the service holds no configuration for, and then a URL on port 1 with no server, both
    // give kNotFetched.
    EXPECT_EQ(mgr.LoadConfig(999999, 12, 0), configcode::kNotFetched);
    deploy::OverrideTextForTest(deploy::Text::ConfigUrl0,
                                L"http://127.0.0.1:1/config/{cid}?t={time}");
    EXPECT_EQ(mgr.LoadConfig(240, 12, 0), configcode::kNotFetched);
}

TEST_F(LoadConfigHttp, AFailedFetchKeepsTheLoadedConfiguration) {
    KInstallConfigMgr mgr;
    ASSERT_EQ(mgr.LoadConfig(240, 12, 0), configcode::kOk);
    Mode("240", "500");
    // A failed fetch after a successful load keeps the earlier company node rather than clearing
    // it.
    EXPECT_EQ(mgr.LoadConfig(240, 12, 0), configcode::kNotFetched);
    ASSERT_NE(mgr.CompanyNode(), nullptr);
    EXPECT_EQ(mgr.CompanyNode()->m_nId, 240);
}

// A failed GET hands back no body at all, not the failure page nor part of one.
TEST_F(LoadConfigHttp, FailedFetchLeavesNoBody) {
    const std::string url = kService + "/config/240?t=1";
    std::string body;
    ASSERT_TRUE(FetchConfigBody(url, body));
    EXPECT_FALSE(body.empty());
    for (const char* mode : {"500", "404"}) {
        SCOPED_TRACE(mode);
        Mode("240", mode);
        // Pre-filling body shows that a failed fetch empties it instead of leaving old contents.
        body = "left from before";
        EXPECT_FALSE(FetchConfigBody(url, body));
        EXPECT_EQ(body, "");
    }
}

}  // namespace
