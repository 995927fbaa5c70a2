// Report uploads against the local report service: every way the service can
// answer, a service that is not there, one that does not answer in time, and
// one that answers far more than any reply holds.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/StringConv.h"
#include "net/PostData.h"
#include "report/ReportUpload.h"
#include "report/KInstallReportV3.h"
#include "report/KPublicBlock.h"
#include "report/ReportCodes.h"
#include "ReportServiceClient.h"

using KDirectTally::kReportFailed;
using KDirectTally::kReportOk;

namespace {

// A complete report of the two block kinds, with recognisable values.
std::unique_ptr<KDirectTally::KInstallReportV3> MakeReport(int action) {
    // The service decodes the install block's fields in the order they are written, so the order
    // of the Write calls below is what makes action 31, os_kind -3, did, elapsed 1234, company
    // 240, tryno 12, constant 9, file_name and option 1 come back under their names in
    // AcceptedReportIsDecodedByTheService.
    auto report = std::make_unique<KDirectTally::KInstallReportV3>();
    auto publicBlock = std::make_unique<KDirectTally::KPublicBlock>();
    // The first string comes back as public.uuid and the last four as public.version "3,1,1,12".
    publicBlock->Fill(L"00112233445566778899AABBCCDDEEFF", L"3", L"1", L"1", L"12");
    auto tool = std::make_unique<KDirectTally::KInstallSerialize>();
    // 0x2072 is 8306, the second entry of the "4,8306" block_types the service reports.
    tool->SetBlockType(0x2072);
    tool->WriteDword(2);
    tool->WriteDword(2);
    tool->WriteDword(static_cast<uint32_t>(action));
    tool->WriteDword(0);
    // Passing through int64_t keeps the two's-complement bits of -3 in the qword, and the service
    // reads them back as the signed os_kind "-3".
    tool->WriteQword(static_cast<uint64_t>(int64_t{-3}));
    tool->WriteString(L"0123456789ABCDEF0123456789ABCDEF");
    tool->WriteDword(1234);
    tool->WriteDword(240);
    tool->WriteDword(12);
    tool->WriteQword(9);
    tool->WriteDword(1);
    tool->WriteString(L"SetupPDF_240_12_3.0.0.12.exe");
    tool->WriteDword(1);
    tool->Finish();
    // The public block is added first, so its type 4 leads block_types.
    report->AddBlock(std::move(publicBlock));
    report->AddBlock(std::move(tool));
    return report;
}

class Upload : public testing::Test {
protected:
    void SetUp() override {
        // SetMode also serves as the reachability check, so every test stops here with the base
        // URL in the message when the service is down.
        ASSERT_TRUE(reportsvc::SetMode("ok"))
            << "report service not reachable at " << reportsvc::BaseUrl();
        // Records() then counts only the uploads of the current test, which the size checks below
        // rely on.
        ASSERT_TRUE(reportsvc::ClearRecords());
    }
    void TearDown() override {
        // The mode goes back to "ok" even when a test failed partway, so a failing or holding
        // answer never carries over into the next test's SetUp.
        reportsvc::Release();
        reportsvc::SetMode("ok");
    }
};

}  // namespace

TEST_F(Upload, AcceptedReportIsDecodedByTheService) {
    auto report = MakeReport(31);
    EXPECT_EQ(SendReport(*report, reportsvc::ReportUrl()), kReportOk);
    EXPECT_EQ(report->ResponseText(), L"[common]\r\nresult=1\r\n");
    const auto records = reportsvc::Records();
    ASSERT_EQ(records.size(), 1u);
    auto r = records[0];
    // The first block starts 30 bytes into the posted report.
    EXPECT_EQ(r["block_offsets"].substr(0, 3), "30,");
    EXPECT_EQ(r["block_types"], "4,8306");
    EXPECT_EQ(r["report_class"], "1");
    EXPECT_EQ(r["key_tag"], "0");
    EXPECT_EQ(r["public.uuid"], "00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(r["public.version"], "3,1,1,12");
    EXPECT_EQ(r["public.trailer"], "0");
    EXPECT_EQ(r["install.action"], "31");
    EXPECT_EQ(r["install.os_kind"], "-3");
    EXPECT_EQ(r["install.did"], "0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(r["install.elapsed"], "1234");
    EXPECT_EQ(r["install.company"], "240");
    EXPECT_EQ(r["install.tryno"], "12");
    EXPECT_EQ(r["install.constant"], "9");
    EXPECT_EQ(r["install.file_name"], "SetupPDF_240_12_3.0.0.12.exe");
    EXPECT_EQ(r["install.option"], "1");
}

// Each mode makes the service answer differently, and SendReport judges only the content of that
// answer: "http500" still gives kReportOk because its bytes are valid.
TEST_F(Upload, AnswersJudgedByTheirBytes) {
    struct Case {
        const char* mode;
        int expected;
    } cases[] = {
        {"ok", kReportOk},          {"http500", kReportOk},  // the HTTP status plays no part
        {"bad_crc", kReportFailed}, {"bad_length", kReportFailed}, {"bad_version", kReportFailed},
        {"short", kReportFailed},   {"result2", kReportFailed},    {"garbage", kReportFailed},
        {"close", kReportFailed},
    };
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(reportsvc::SetMode(c.mode, 0, 1));
        // ++sent gives each report its own action number and counts the reports for the record
        // check after the loop.
        auto report = MakeReport(++sent);
        EXPECT_EQ(SendReport(*report, reportsvc::ReportUrl()), c.expected);
    }
    // Every report reached the service and was decoded, whatever the answer.
    EXPECT_EQ(reportsvc::Records().size(), static_cast<size_t>(sent));
}

// SendReport fails before posting anything, which the unchanged "received" counter of the service
// shows.
TEST_F(Upload, ReportWithoutBlocksIsNotPosted) {
    const int before = reportsvc::StateValue("received");
    KDirectTally::KInstallReportV3 empty;
    EXPECT_EQ(SendReport(empty, reportsvc::ReportUrl()), kReportFailed);
    EXPECT_EQ(reportsvc::StateValue("received"), before);
}

TEST_F(Upload, ServiceThatIsNotThereFails) {
    reportsvc::DeadEndpoint dead;
    auto report = MakeReport(1);
    // Nothing listens at a DeadEndpoint URL, so the post fails and ResponseText stays empty.
    EXPECT_EQ(SendReport(*report, dead.Url()), kReportFailed);
    EXPECT_TRUE(report->ResponseText().empty());
}

TEST_F(Upload, ServiceSilentPastTheTimeLimitFails) {
    // The service holds the answer for 12 s; the client gives up after 10 s.
    ASSERT_TRUE(reportsvc::SetMode("hold", 12, 1));
    auto report = MakeReport(50);
    EXPECT_EQ(SendReport(*report, reportsvc::ReportUrl()), kReportFailed);
    // The client gave up on time while the report was still delivered, so the failure comes from
    // the wait alone.
    EXPECT_EQ(reportsvc::Records().size(), 1u);  // it did arrive
}

// The /echo path sends back the request's headers and body; each header is searched with its line
// end, so a longer value would not match.
TEST_F(Upload, PostDataSendsTheTwoHeadersAndTheBody) {
    const std::string body = "abc\x01\x02";
    std::vector<unsigned char> response;
    const std::wstring url = torva::AnsiToWide(reportsvc::BaseUrl() + "/echo");
    EXPECT_EQ(PostData(url, body.data(), body.size(), 10, 10, response), 200);
    const std::string text(response.begin(), response.end());
    const size_t type = text.find("Content-Type: application/octet-stream\n");
    const size_t agent = text.find("User-Agent: Mozilla/4.0\n");
    EXPECT_NE(type, std::string::npos) << text;
    EXPECT_NE(agent, std::string::npos) << text;
    // The body holds 5 bytes, two of them control characters, and the last 5 bytes of the echo
    // must equal it, so binary bytes are posted unchanged.
    EXPECT_EQ(text.find("Content-Length: 5\n") != std::string::npos, true) << text;
    EXPECT_EQ(text.substr(text.size() - body.size()), body);
}

// PostData returns whatever HTTP status came back, 404 here, and 0 when no connection was made, in
// which case the response stays empty.
TEST_F(Upload, PostDataReturnsTheStatusAndZeroWithoutTransfer) {
    std::vector<unsigned char> response;
    const std::wstring missing = torva::AnsiToWide(reportsvc::BaseUrl() + "/nothing-here");
    EXPECT_EQ(PostData(missing, "x", 1, 10, 10, response), 404);

    reportsvc::DeadEndpoint dead;
    response.clear();
    EXPECT_EQ(PostData(dead.Url(), "x", 1, 10, 10, response), 0);
    EXPECT_TRUE(response.empty());
}

// A reply of exactly kMaxPostReplyBytes is accepted, and one byte more is refused with status 0.
// This holds whether the size was declared in advance or only found out while streaming. The
// capacity check shows that the buffer was never grown past the cap.
TEST_F(Upload, PostDataRefusesRepliesLargerThanTheCapWithoutHoldingThem) {
    constexpr size_t kTenMegabytes = 10u * 1024 * 1024;
    const struct {
        size_t bytes;
        bool declared;  // sent with a Content-Length
        long status;
    } cases[] = {
        {kMaxPostReplyBytes, false, 200},   {kMaxPostReplyBytes, true, 200},
        {kMaxPostReplyBytes + 1, false, 0}, {kMaxPostReplyBytes + 1, true, 0},
        {kTenMegabytes, false, 0},          {kTenMegabytes, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) +
                     (c.declared ? " bytes, declared" : " bytes, streamed"));
        std::vector<unsigned char> response;
        const std::string url = reportsvc::BaseUrl() + "/stream?bytes=" + std::to_string(c.bytes) +
                                "&length=" + (c.declared ? "1" : "0");
        EXPECT_EQ(PostData(torva::AnsiToWide(url), "x", 1, 10, 10, response), c.status);
        EXPECT_EQ(response.size(), c.status == 200 ? c.bytes : 0u) << "a refused reply is not kept";
        // The buffer never grew past the cap, so the reply was never held whole.
        EXPECT_LE(response.capacity(), kMaxPostReplyBytes);
    }
}
