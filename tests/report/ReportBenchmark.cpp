// Cost of one Report call on the caller's thread (blocks built, task thread
// started; the upload itself runs elsewhere and is not timed). Uploads go to
// an address where nothing listens so they end at once. Run under wine:
// bench_report.exe [rounds].

#include <winsock2.h>
#include <windows.h>
#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/DeploySettings.h"
#include "base/ModulePath.h"
#include "report/KInstallReportV3.h"
#include "report/KInstallToolReport.h"
#include "report/KPublicBlock.h"
#include "report/ReportMgr.h"
#include "common/TestEnv.h"

namespace {

struct Stats {
    double min, median, p90, max;
};

Stats Summarise(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2], times[times.size() * 9 / 10], times.back()};
}

void Print(const char* name, const Stats& s) {
    std::printf("%-34s min %8.4f  median %8.4f  p90 %8.4f  max %8.4f ms\n", name, s.min, s.median,
                s.p90, s.max);
}

// A port on 127.0.0.1 that refuses connections while the socket lives.
int DeadPort(SOCKET& s) {
    s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof(address);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int rounds = argc > 1 ? std::max(20, _wtoi(argv[1])) : 400;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET dead = INVALID_SOCKET;
    const int port = DeadPort(dead);
    deploy::OverrideTextForTest(deploy::Text::ReportUrl,
                                L"http://127.0.0.1:" + std::to_wstring(port) + L"/report");
    torva::SetOwnExePathForTest(L"C:\\apps\\SetupPDF_240_12_3.0.0.12.exe");

    KInstallTool::KInstallToolReport report;
    const double fillStart = testenv::PreciseMs();
    report.FillIdentity(240, 12);
    std::printf("FillIdentity (once per holder): %.2f ms\n", testenv::PreciseMs() - fillStart);
    report.Report(1, 0, 0, 0);  // first call also asks the shell about administrator rights
    KInstallTool::ReportMgr::Instance().Clear();

    // Report as the caller sees it; the set is cleared (untimed) every 20 calls,
    // as the lazy sweep keeps it short in a real run.
    std::vector<double> reportTimes;
    for (int i = 0; i < rounds; ++i) {
        const double start = testenv::PreciseMs();
        report.Report(30, i, i * 1000, 1);
        reportTimes.push_back(testenv::PreciseMs() - start);
        if (i % 20 == 19)
            KInstallTool::ReportMgr::Instance().Clear();
    }
    KInstallTool::ReportMgr::Instance().Clear();

    // The same, spaced out: each upload has ended before the next call, so the
    // caller does not compete with upload threads for the processor.
    std::vector<double> spacedTimes;
    for (int i = 0; i < rounds; ++i) {
        const double start = testenv::PreciseMs();
        report.Report(30, i, i * 1000, 1);
        spacedTimes.push_back(testenv::PreciseMs() - start);
        ::Sleep(10);
    }
    KInstallTool::ReportMgr::Instance().Clear();

    // Its parts: the two blocks alone, and the message the task thread builds.
    std::vector<double> blockTimes, messageTimes;
    for (int i = 0; i < rounds; ++i) {
        double start = testenv::PreciseMs();
        KDirectTally::KInstallReportV3 container;
        auto block = std::make_unique<KDirectTally::KPublicBlock>();
        block->Fill(L"00112233445566778899AABBCCDDEEFF", L"3", L"1", L"1", L"12");
        auto tool = std::make_unique<KDirectTally::KInstallSerialize>();
        tool->SetBlockType(0x2072);
        for (int k = 0; k < 4; ++k) tool->WriteDword(k);
        tool->WriteQword(61);
        tool->WriteString(L"0123456789ABCDEF0123456789ABCDEF");
        for (int k = 0; k < 3; ++k) tool->WriteDword(k);
        tool->WriteQword(9);
        tool->WriteDword(1);
        tool->WriteString(L"SetupPDF_240_12_3.0.0.12.exe");
        tool->WriteDword(1);
        tool->Finish();
        container.AddBlock(std::move(block));
        container.AddBlock(std::move(tool));
        blockTimes.push_back(testenv::PreciseMs() - start);
        start = testenv::PreciseMs();
        std::vector<uint8_t> message;
        container.BuildMessage(message);
        messageTimes.push_back(testenv::PreciseMs() - start);
    }

    std::printf("%d rounds\n", rounds);
    Print("Report, bursts of 20", Summarise(reportTimes));
    Print("Report, spaced 10 ms", Summarise(spacedTimes));
    Print("  two blocks filled", Summarise(blockTimes));
    Print("  BuildMessage (task thread)", Summarise(messageTimes));
    ::closesocket(dead);
    ::WSACleanup();
    curl_global_cleanup();
    return 0;
}
