// Install-tool reports end to end: Report on the caller's thread, upload on a
// task thread, decoded by the local report service.

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>

#include "base/Clock.h"
#include "common/TestEnv.h"
#include "base/DeploySettings.h"
#include "base/ModulePath.h"
#include "base/StringConv.h"
#include "base/SystemQueries.h"
#include "report/KInstallToolReport.h"
#include "report/MachineIdentity.h"
#include "report/ReportMgr.h"
#include "ReportServiceClient.h"

using KInstallTool::KInstallToolReport;
using KInstallTool::ReportMgr;

namespace {

constexpr int64_t kFixedSeconds = 1767225600;  // 2026-01-01 00:00 UTC
// SetUp installs this as the clock, so public.time in every record equals kFixedSeconds.
int64_t FixedClock() {
    return kFixedSeconds;
}

// Keeps the arguments of the latest OnReport and the id of the thread that ran it. calls is
// atomic, while last and thread are plain fields that the tests read on the reporting thread after
// Report returns.
class RecordingObserver : public KInstallTool::IReportObserver {
public:
    void OnReport(int action, int value, int elapsedMs, int option) override {
        last = {action, value, elapsedMs, option};
        thread = ::GetCurrentThreadId();
        ++calls;
    }
    struct Call {
        int action, value, elapsedMs, option;
    } last{};
    DWORD thread = 0;
    std::atomic<int> calls{0};
};

class Reporting : public testing::Test {
protected:
    void SetUp() override {
        // Setting mode "ok" doubles as the reachability check. Clearing records next lets each
        // test count only its own uploads. The clock and observer are installed before any report
        // is made.
        ASSERT_TRUE(reportsvc::SetMode("ok"))
            << "report service not reachable at " << reportsvc::BaseUrl();
        ASSERT_TRUE(reportsvc::ClearRecords());
        torva::SetClockForTest(&FixedClock);
        KInstallTool::SetReportObserverForTest(&m_observer);
    }
    void TearDown() override {
        // Release comes first so uploads held by a "hold" test get answered. ReportMgr's Clear
        // waits for uploads in flight, as ClearWaitsForTheUploadInFlight checks, and would
        // otherwise block here. The overrides and own-exe path are reset so the next test starts
        // from the deployed settings.
        reportsvc::Release();
        ReportMgr::Instance().Clear();
        reportsvc::SetMode("ok");
        KInstallTool::SetReportObserverForTest(nullptr);
        deploy::ClearOverridesForTest();
        torva::SetOwnExePathForTest(L"");
        torva::SetClockForTest(nullptr);
    }

    // The report of a program posing under `exePath`.
    void Fill(KInstallToolReport& report, const std::wstring& exePath, int cid = 240,
              int tid = 12) {
        // The own-exe path is set before FillIdentity because the file name and version in the
        // records are taken from that path.
        torva::SetOwnExePathForTest(exePath);
        report.FillIdentity(cid, tid);
    }

    RecordingObserver m_observer;
};

std::string Narrow(const std::wstring& text) {
    return torva::WideToUtf8(text);
}

}  // namespace

TEST_F(Reporting, StartReportCarriesTheRunIdentity) {
    KInstallToolReport report;
    Fill(report, L"C:\\apps\\SetupPDF_240_12_3.0.0.12.exe");
    report.Report(1, 0, 0, 0);
    // Clear waits for the upload in flight, so the service already holds the record by the time
    // Records runs.
    ReportMgr::Instance().Clear();

    const auto records = reportsvc::Records();
    ASSERT_EQ(records.size(), 1u);
    auto r = records[0];
    EXPECT_EQ(r["report_class"], "1");
    // Two blocks arrive, the public block of type 4 first. The first offset, 30, is the 14-byte
    // header plus two 8-byte table entries.
    EXPECT_EQ(r["block_types"], "4,8306");
    EXPECT_EQ(r["block_offsets"].substr(0, 3), "30,");
    EXPECT_EQ(r["public.uuid"], Narrow(GetUuid()));
    EXPECT_EQ(r["public.version"], "3,1,1,12");
    EXPECT_EQ(r["public.product_kind"], "7");
    EXPECT_EQ(r["public.time"], std::to_string(kFixedSeconds));
    EXPECT_EQ(r["public.trailer"], "0");
    EXPECT_EQ(r["install.field_a"], "2");
    EXPECT_EQ(r["install.config_version"], "2");
    EXPECT_EQ(r["install.action"], "1");
    EXPECT_EQ(r["install.value"], "0");
    EXPECT_EQ(r["install.os_kind"], std::to_string(GetOsReportCode()));
    EXPECT_EQ(r["install.did"], Narrow(GetDid()));
    EXPECT_EQ(r["install.elapsed"], "0");
    // 240 and 12 are Fill's default cid and tid.
    EXPECT_EQ(r["install.company"], "240");
    EXPECT_EQ(r["install.tryno"], "12");
    EXPECT_EQ(r["install.constant"], "9");
    EXPECT_EQ(r["install.admin"], ::IsUserAnAdmin() ? "1" : "0");
    EXPECT_EQ(r["install.file_name"], "SetupPDF_240_12_3.0.0.12.exe");
    EXPECT_EQ(r["install.option"], "0");
}

TEST_F(Reporting, ControllerValuesAndConfigVersion) {
    KInstallToolReport report;
    Fill(report, L"C:\\apps\\SetupPDF_v2_tag123_77_3_1.2.3.4.exe", 77, 3);
    report.SetConfigVersion(5);
    report.Report(31, 253, 4000, 1);
    report.Report(100, 10, -1, 0);  // elapsed is sent as the low 32 bits, as it is
    ReportMgr::Instance().Clear();

    auto records = reportsvc::Records();
    ASSERT_EQ(records.size(), 2u);
    // Each upload runs on its own task thread, so the two records can arrive in either order.
    // Swapping them puts action 31 first.
    if (records[0]["install.action"] != "31")
        std::swap(records[0], records[1]);
    EXPECT_EQ(records[0]["install.config_version"], "5");
    EXPECT_EQ(records[0]["install.action"], "31");
    EXPECT_EQ(records[0]["install.value"], "253");
    EXPECT_EQ(records[0]["install.elapsed"], "4000");
    EXPECT_EQ(records[0]["install.option"], "1");
    EXPECT_EQ(records[0]["install.company"], "77");
    EXPECT_EQ(records[0]["install.tryno"], "3");
    // Of "..._77_3_1.2.3.4.exe", only the part after the last underscore gives the version.
    EXPECT_EQ(records[0]["public.version"], "1,2,3,4");
    EXPECT_EQ(records[1]["install.action"], "100");
    EXPECT_EQ(records[1]["install.value"], "10");
    EXPECT_EQ(records[1]["install.elapsed"], "-1");
}

TEST_F(Reporting, FileNameWithoutUnderscoreOrDotsReportsVersionOnes) {
    KInstallToolReport report;
    Fill(report, L"C:\\apps\\installer");
    report.Report(6, 0, 2000, 0);
    ReportMgr::Instance().Clear();
    auto records = reportsvc::Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["public.version"], "1,1,1,1");
    EXPECT_EQ(records[0]["install.file_name"], "installer");
}

TEST_F(Reporting, WideFileNameArrivesAsUtf8) {
    KInstallToolReport report;
    Fill(report, L"C:\\apps\\\u5B89\u88C5\u7A0B\u5E8F_2.5.exe");
    report.Report(7, 0, 0, 0);
    ReportMgr::Instance().Clear();
    auto records = reportsvc::Records();
    ASSERT_EQ(records.size(), 1u);
    // The wide file name reaches the service as UTF-8 bytes.
    EXPECT_EQ(records[0]["install.file_name"],
              "\xE5\xAE\x89\xE8\xA3\x85\xE7\xA8\x8B\xE5\xBA\x8F_2.5.exe");
    EXPECT_EQ(records[0]["public.version"], "2,5,1,1");
}

TEST_F(Reporting, ObserverSeesEveryCallOnTheCallersThread) {
    KInstallToolReport report;
    Fill(report, L"C:\\apps\\setup_1.exe");
    report.Report(20, 0, 1000, 1);
    // No wait is needed here, because the observer runs inside Report on the calling thread before
    // Report returns.
    EXPECT_EQ(m_observer.calls, 1);
    EXPECT_EQ(m_observer.thread, ::GetCurrentThreadId());
    EXPECT_EQ(m_observer.last.action, 20);
    EXPECT_EQ(m_observer.last.elapsedMs, 1000);
    EXPECT_EQ(m_observer.last.option, 1);
}

TEST_F(Reporting, TwentyRapidReportsAllArriveAndNoneHoldsUpTheCaller) {
    KInstallToolReport report;
    Fill(report, L"C:\\apps\\SetupPDF_240_12_3.0.0.12.exe");
    // The service keeps every request open until released: Report must return
    // while all twenty uploads are in flight, each on its own thread.
    ASSERT_TRUE(reportsvc::SetMode("hold"));
    // Each report carries its own value from 0 to 19. The set built below proves that each one
    // arrived exactly once.
    for (int i = 0; i < 20; ++i) report.Report(60, i, 0, 0);
    // held reaching 20 while answered is still 0 shows that all twenty uploads were open at once
    // and none was answered before Release.
    EXPECT_TRUE(reportsvc::WaitForState("held", 20));
    EXPECT_EQ(reportsvc::StateValue("answered"), 0);
    ASSERT_TRUE(reportsvc::Release());
    ReportMgr::Instance().Clear();

    const auto records = reportsvc::Records();
    ASSERT_EQ(records.size(), 20u);
    std::set<std::string> values;
    for (auto r : records) values.insert(r["install.value"]);
    EXPECT_EQ(values.size(), 20u);
    EXPECT_EQ(reportsvc::StateValue("answered"), 20);
}

TEST_F(Reporting, ClearWaitsForTheUploadInFlight) {
    KInstallToolReport report;
    Fill(report, L"C:\\apps\\setup_1.exe");
    ASSERT_TRUE(reportsvc::SetMode("hold"));
    report.Report(8, 0, 0, 0);
    ASSERT_TRUE(reportsvc::WaitForState("held", 1));

    std::atomic<int> answeredWhenCleared{-1};
    // Clear runs on another thread so that this thread can see it block. The closer stores the
    // answered count as soon as Clear returns.
    std::thread closer([&] {
        ReportMgr::Instance().Clear();
        answeredWhenCleared = reportsvc::StateValue("answered");
    });
    // A Clear that did not wait would return within this time.
    EXPECT_FALSE(testenv::WaitUntil([&] { return answeredWhenCleared != -1; }, 500));
    // A value still at -1 means Clear had not returned after 500 ms.
    EXPECT_EQ(answeredWhenCleared, -1);
    ASSERT_TRUE(reportsvc::Release());
    closer.join();
    EXPECT_EQ(answeredWhenCleared, 1);  // it returned only after the answer went out
}

TEST_F(Reporting, ServiceDownNeverTroublesTheCaller) {
    reportsvc::DeadEndpoint dead;
    // The upload address now points at a port where nothing listens, so every upload fails to
    // connect. The three reports still reach the observer.
    deploy::OverrideTextForTest(deploy::Text::ReportUrl, dead.Url());
    KInstallToolReport report;
    Fill(report, L"C:\\apps\\setup_1.exe");
    for (int i = 0; i < 3; ++i) report.Report(2, 0, i, 0);
    ReportMgr::Instance().Clear();
    EXPECT_EQ(m_observer.calls, 3);
    EXPECT_TRUE(reportsvc::Records().empty());
}

TEST_F(Reporting, WrongAnswersAreDroppedQuietly) {
    KInstallToolReport report;
    Fill(report, L"C:\\apps\\setup_1.exe");
    // Each mode gives the uploader a faulty answer or a closed connection. The test still expects
    // one record per mode, since the service records each request it receives.
    const char* modes[] = {"garbage", "bad_crc", "bad_length", "short", "result2", "close"};
    for (const char* mode : modes) {
        ASSERT_TRUE(reportsvc::SetMode(mode));
        report.Report(3, 0, 0, 0);
        ReportMgr::Instance().Clear();  // one mode per upload
    }
    EXPECT_EQ(reportsvc::Records().size(), 6u);
}

TEST_F(Reporting, SlowServiceDoesNotHoldUpTheCaller) {
    KInstallToolReport report;
    Fill(report, L"C:\\apps\\setup_1.exe");
    ASSERT_TRUE(reportsvc::SetMode("hold"));
    report.Report(4, 0, 0, 0);
    report.Report(5, 0, 0, 0);
    // Both uploads wait on the service while this thread goes on.
    EXPECT_TRUE(reportsvc::WaitForState("held", 2));
    // Both reports have reached the observer while their uploads are still held. TearDown releases
    // them.
    EXPECT_EQ(m_observer.calls, 2);
}
