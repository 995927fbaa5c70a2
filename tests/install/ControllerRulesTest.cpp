// The install controller's rules in-process, from tables: which packets count
// as ready, the digest check, the packet cache and the failure code that wins.
// The configuration comes from text and the packets from a fake fetcher; no
// service takes part.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/KMD5.h"
#include "base/StringConv.h"
#include "base/UniqueAny.h"
#include "common/TestEnv.h"
#include "install/ControllerEdges.h"
#include "install/KMain.h"
#include "install/PacketCache.h"
#include "report/KInstallToolReport.h"
#include "report/ReportMgr.h"
#include "report/ReportSteps.h"
#include "rules/ConfigCodes.h"

namespace {

// A packet of a table case. The fetcher serves `bytes` at its url, or fails
// with `fetchCode`; the configuration names the digest of `digestOf`.
struct FakePacket {
    std::string condition;  // "" always holds, "1" holds, "2" does not
    int fetchCode = 0;      // 0: the bytes arrive
    std::string bytes = "packet";
    std::string digestOf = "packet";  // "" leaves the md5 empty
    bool bLowerCaseDigest = false;
    std::string path = "%TEMP%\\torva-rules\\p\\setup.exe";
    std::string moduleType = "exe";
};

std::string UpperMd5(const std::string& text) {
    const KMD5::Digest digest = KMD5::DigestText(text);
    return KMD5::ToUpperHex(digest.data());
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Attribute text: a condition's ampersands escaped.
std::string Attribute(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '&' ? std::string("&amp;") : std::string(1, c);
    return out;
}

std::string Url(size_t position) {
    return "http://fake.invalid/p" + std::to_string(position + 1);
}

// Check item 1 holds (the Windows folder exists), item 2 does not.
std::string ConfigXml(int companyId, int tryno, const std::vector<FakePacket>& packets,
                      const std::string& nodeCondition) {
    std::string dlfiles;
    for (size_t i = 0; i < packets.size(); ++i) {
        const FakePacket& p = packets[i];
        std::string md5 = p.digestOf.empty() ? "" : UpperMd5(p.digestOf);
        if (p.bLowerCaseDigest)
            md5 = Lower(md5);
        dlfiles += "<dlfile url=\"" + Url(i) + "\" md5=\"" + md5 + "\" moduletype=\"" +
                   p.moduleType + "\" path=\"" + p.path + "\" param=\"\" funcname=\"\" " +
                   "downloadtype=\"http\" sd=\"0\" ndp=\"1\" downloadtime=\"0\" condition=\"" +
                   Attribute(p.condition) + "\"/>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<check>\n"
           "<item id=\"1\" name=\"present\" value=\"1\"><leaf mode=\"fullpathfile\" id=\"1\" "
           "path=\"C:\\windows\" name=\"\"/></item>\n"
           "<item id=\"2\" name=\"absent\" value=\"1\"><leaf mode=\"fullpathfile\" id=\"1\" "
           "path=\"C:\\TorvaNoSuchFolder\" name=\"\"/></item>\n"
           "</check>\n<install><company id=\"" +
           std::to_string(companyId) + "\" version=\"7\">\n<tryno id=\"" + std::to_string(tryno) +
           "\" version=\"3\" Interval=\"0\" condition=\"" + Attribute(nodeCondition) +
           "\" showprogress=\"1\" title=\"t\">\n" + dlfiles +
           "</tryno>\n</company></install>\n"
           "<condition><item id=\"1\" expression=\"1\"/><item id=\"2\" expression=\"2\"/>"
           "</condition>\n</root>\n";
}

class TextSource : public IConfigSource {
public:
    int Load(int, int, int, KInstallConfigMgr& config) override {
        return m_nCode != 0 ? m_nCode : config.LoadFromText(m_strXml);
    }
    std::string m_strXml;
    int m_nCode = 0;  // a failure of the source itself
};

class FakeFetcher : public IPacketFetcher {
public:
    int Fetch(const std::wstring& url, const std::wstring& path, int, int,
              IDownloadCallback*) override {
        m_fetched.push_back(torva::WideToAnsi(url));
        const auto served = m_served.find(torva::WideToAnsi(url));
        if (served == m_served.end())
            return 250;
        if (served->second.first != 0)
            return served->second.first;
        return testenv::WriteFileBytes(path, served->second.second) ? 0 : 53;
    }
    std::map<std::string, std::pair<int, std::string>> m_served;  // url: code, bytes
    std::vector<std::string> m_fetched;
};

class ControllerRulesTest : public ::testing::Test, public KInstallTool::IReportObserver {
protected:
    static constexpr int kTryno = 12;

    void SetUp() override {
        // The step reports are watched here; their uploads never start.
        KInstallTool::ReportMgr::Instance().Hold();
        KInstallTool::SetReportObserverForTest(this);
        m_strCacheKey =
            L"Software\\TorvaTests\\RulesCache-" + std::to_wstring(::GetCurrentProcessId());
        ::RegDeleteTreeW(HKEY_CURRENT_USER, m_strCacheKey.c_str());
        torva::unique_hkey cache;
        ::RegCreateKeyExW(HKEY_CURRENT_USER, m_strCacheKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                          nullptr, cache.put(), nullptr);
        torva::SetPacketCacheKeyForTest(m_strCacheKey);
    }
    void TearDown() override {
        torva::SetPacketCacheKeyForTest(L"");
        ::RegDeleteTreeW(HKEY_CURRENT_USER, m_strCacheKey.c_str());
        KInstallTool::SetReportObserverForTest(nullptr);
    }
    void OnReport(int action, int value, int, int) override {
        std::lock_guard<std::mutex> hold(m_lock);
        m_steps.emplace_back(action, value);
    }
    // The last value reported for `action`; -1 when it was not reported.
    int StepValue(int action) {
        std::lock_guard<std::mutex> hold(m_lock);
        int value = -1;
        for (const auto& step : m_steps)
            if (step.first == action)
                value = step.second;
        return value;
    }
    void ForgetSteps() {
        std::lock_guard<std::mutex> hold(m_lock);
        m_steps.clear();
    }
    // A company id of its own for every run: the cache and the packet folder
    // hold nothing of another case.
    int NextCompany() {
        static int s_next = 0;
        return 20000 + static_cast<int>(::GetCurrentProcessId() % 1000) * 40 + s_next++ % 40;
    }
    void Serve(const std::vector<FakePacket>& packets) {
        for (size_t i = 0; i < packets.size(); ++i)
            m_fetcher.m_served[Url(i)] = {packets[i].fetchCode, packets[i].bytes};
    }

    std::wstring m_strCacheKey;
    TextSource m_source;
    FakeFetcher m_fetcher;
    std::mutex m_lock;
    std::vector<std::pair<int, int>> m_steps;
};

// Preparing: matching, the node's condition, then every packet whose own
// condition holds is fetched; at least one ready packet is enough, and with
// none the last failure is the code.
TEST_F(ControllerRulesTest, PreparationFromATable) {
    const FakePacket ok;
    FakePacket holds = ok;
    holds.condition = "1";
    FakePacket fails = ok;
    fails.condition = "2";
    FakePacket bothFail = ok;
    bothFail.condition = "1&2";
    FakePacket missing = ok;
    missing.fetchCode = 250;
    FakePacket timedOut = ok;
    timedOut.fetchCode = 259;
    FakePacket unusable = ok;
    unusable.moduleType = "";
    FakePacket noMacro = ok;
    noMacro.path = "C:\\packets\\setup.exe";
    const struct {
        const char* name;
        std::vector<FakePacket> packets;
        std::string nodeCondition;
        int sourceCode;  // the configuration source fails with this code
        int tryno;       // the try number asked for
        int loaded;      // step 11
        int checked;     // step 21, -1 not reached
        int downloaded;  // step 31, -1 not reached
        size_t fetches;  // packets the fetcher was asked for
    } cases[] = {
        {"one packet", {ok}, "", 0, kTryno, 0, 0, 0, 1},
        {"condition holding", {holds}, "1", 0, kTryno, 0, 0, 0, 1},
        {"every packet failing its condition: the last code",
         {fails, bothFail},
         "",
         0,
         kTryno,
         0,
         0,
         200,
         0},
        {"only the second downloads", {missing, ok}, "", 0, kTryno, 0, 0, 0, 2},
        {"only the first downloads", {ok, missing}, "", 0, kTryno, 0, 0, 0, 2},
        {"download failing, then condition: the condition's code",
         {missing, fails},
         "",
         0,
         kTryno,
         0,
         0,
         200,
         1},
        {"condition, then download failing: the download's code",
         {fails, timedOut},
         "",
         0,
         kTryno,
         0,
         0,
         259,
         1},
        {"node condition failing: no download", {ok}, "1&2", 0, kTryno, 0, 200, -1, 0},
        // The configuration leaves an unusable record out; the others count.
        {"unusable packet record left out", {unusable, ok}, "", 0, kTryno, 0, 0, 0, 1},
        {"path without a macro: matching fails", {noMacro}, "", 0, kTryno, 252, -1, -1, 0},
        {"no try node of that number", {ok}, "", 0, kTryno + 1, 150, -1, -1, 0},
        {"configuration source failing",
         {ok},
         "",
         configcode::kNotFetched,
         kTryno,
         configcode::kNotFetched,
         -1,
         -1,
         0},
    };
    const DWORD start = ::GetTickCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetSteps();
        m_fetcher = FakeFetcher();
        const int company = NextCompany();
        m_source.m_strXml = ConfigXml(company, kTryno, c.packets, c.nodeCondition);
        m_source.m_nCode = c.sourceCode;
        Serve(c.packets);
        KMain main(m_source, m_fetcher);
        const bool bInit = main.InitEx(company, c.tryno, 0);
        EXPECT_EQ(bInit, c.loaded == 0);
        EXPECT_EQ(StepValue(reportstep::kConfigLoaded), c.loaded);
        if (bInit) {
            EXPECT_EQ(main.RunDetector(KMain::kActionPrepare), c.checked == 0 && c.downloaded == 0);
        }
        EXPECT_EQ(StepValue(reportstep::kCheckEnd), c.checked);
        EXPECT_EQ(StepValue(reportstep::kDownloadEnd), c.downloaded);
        EXPECT_EQ(m_fetcher.m_fetched.size(), c.fetches);
        main.Uninit();
        EXPECT_EQ(StepValue(reportstep::kFinal), 10) << "nothing was installed";
    }
    std::printf("%zu preparation cases in %lu ms\n", sizeof(cases) / sizeof(cases[0]),
                static_cast<unsigned long>(::GetTickCount() - start));
}

// The digest check before installing: the packet as fetched against the
// configured MD5, compared ignoring case; an empty digest never passes, and
// one packet that passes is enough.
TEST_F(ControllerRulesTest, DigestCheckFromATable) {
    const FakePacket ok;
    FakePacket lower = ok;
    lower.bLowerCaseDigest = true;
    FakePacket empty = ok;
    empty.digestOf = "";
    FakePacket changed = ok;
    changed.bytes = "another packet";
    const struct {
        const char* name;
        std::vector<FakePacket> packets;
        int verified;  // step 41
    } cases[] = {
        {"matching digest", {ok}, 0},
        {"lower-case digest", {lower}, 0},
        {"empty digest", {empty}, 251},
        {"other bytes than the digest's", {changed}, 251},
        {"one of two matching", {changed, ok}, 0},
        {"neither matching", {empty, changed}, 251},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetSteps();
        m_fetcher = FakeFetcher();
        const int company = NextCompany();
        m_source.m_strXml = ConfigXml(company, kTryno, c.packets, "");
        m_source.m_nCode = 0;
        Serve(c.packets);
        KMain main(m_source, m_fetcher);
        ASSERT_TRUE(main.InitEx(company, kTryno, 0));
        ASSERT_TRUE(main.RunDetector(KMain::kActionPrepare));
        EXPECT_EQ(main.RunDetector(KMain::kActionVerify), c.verified == 0);
        EXPECT_EQ(StepValue(reportstep::kVerifyEnd), c.verified);
        main.Uninit();
    }
}

// An earlier run's packet is taken from the cache when its name and digest
// match; with another digest configured it is fetched again.
TEST_F(ControllerRulesTest, CachedPacketIsTakenWhenItsDigestMatches) {
    const FakePacket ok;
    FakePacket renewed = ok;
    renewed.bytes = renewed.digestOf = "renewed packet";
    const struct {
        const char* name;
        FakePacket second;  // the packet as the second run's configuration names it
        size_t fetches;     // by the second run
    } cases[] = {
        {"same packet", ok, 0},
        {"another digest", renewed, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int company = NextCompany();
        m_source.m_nCode = 0;
        {
            m_fetcher = FakeFetcher();
            m_source.m_strXml = ConfigXml(company, kTryno, {ok}, "");
            Serve({ok});
            KMain first(m_source, m_fetcher);
            ASSERT_TRUE(first.InitEx(company, kTryno, 0));
            ASSERT_TRUE(first.RunDetector(KMain::kActionPrepare));
            ASSERT_EQ(m_fetcher.m_fetched.size(), 1u);
            EXPECT_EQ(torva::ReadCachedPacketPath(company, kTryno, 1).value_or(L""),
                      first.PacketFile(0));
            first.Uninit();
        }
        m_fetcher = FakeFetcher();
        m_source.m_strXml = ConfigXml(company, kTryno, {c.second}, "");
        Serve({c.second});
        KMain second(m_source, m_fetcher);
        ASSERT_TRUE(second.InitEx(company, kTryno, 0));
        EXPECT_TRUE(second.RunDetector(KMain::kActionPrepare | KMain::kActionVerify));
        EXPECT_EQ(m_fetcher.m_fetched.size(), c.fetches);
        EXPECT_EQ(testenv::ReadFileBytes(second.PacketFile(0)), c.second.bytes);
        second.Uninit();
    }
}

// The configuration stays as it was loaded: the run's records change, the
// packet's configured path does not.
TEST_F(ControllerRulesTest, ConfigurationStaysAsLoaded) {
    const FakePacket ok;
    const int company = NextCompany();
    m_fetcher = FakeFetcher();
    m_source.m_strXml = ConfigXml(company, kTryno, {ok}, "");
    Serve({ok});
    KMain main(m_source, m_fetcher);
    ASSERT_TRUE(main.InitEx(company, kTryno, 0));
    const std::string configured = main.Node()->m_dlFiles[0]->path;
    EXPECT_EQ(configured, ok.path);
    const std::wstring expanded = main.PacketFile(0);
    EXPECT_EQ(expanded.find(L"%TEMP%"), std::wstring::npos) << "the record holds the expanded path";
    ASSERT_TRUE(main.RunDetector(KMain::kActionPrepare));
    EXPECT_NE(main.PacketFile(0), expanded) << "the record follows the download";
    EXPECT_TRUE(torva::IsInPacketFolder(main.PacketFile(0)));
    EXPECT_EQ(main.Node()->m_dlFiles[0]->path, configured);
    main.Uninit();
}

}  // namespace
