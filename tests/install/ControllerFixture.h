#pragma once
// Everything the controller needs around it: the test packets served by the
// packet service, a configuration installed in the configuration service for
// a company id of this test, a scratch packet cache key, the step reports,
// and a message-only window that receives the worker's messages.

#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "PacketFixture.h"
#include "install/KInstallChoices.h"
#include "install/KInstallRun.h"
#include "report/KInstallToolReport.h"

struct PacketSpec {
    std::string strFile;          // file of tools/packets: packet_exe.exe or packet_dll.dll
    std::string strType;          // moduletype
    std::string strMd5 = "auto";  // "auto": the file's digest
    std::string strCondition;
    std::string strParam;  // configured param, after the scratch uninstall key
    std::string strQuery;  // switches of the packet service for this url
    std::string strFuncName = "InstallPacket";
    int nSd = 0;
    int nNdp = 1;
    int nDownloadTime = 0;
    std::string strPath;  // configured path; default under a scratch %TEMP% folder
};

// How a test's install run is started.
struct RunSpec {
    bool bFastInstall = false;
    bool bTellFinished = false;  // the observer posts the run's end too
    bool bQuitAtOnce = false;    // the run is asked to end as soon as it starts
    std::function<void()> fnPrepare;
};

class ControllerFixture : public PacketFixture, public KInstallTool::IReportObserver {
protected:
    static constexpr int kTryno = 12;

    void SetUp() override;
    void TearDown() override;

    // Installs the configuration of this test's company id: the try node's
    // condition and the packets. Check item 1 holds, check item 2 does not.
    void InstallConfig(const std::vector<PacketSpec>& packets, const std::string& condition = "");
    std::string PacketUrlPath(const std::string& file) const;  // "/packets/<dir>/<file>"
    int PacketRequests(const std::string& file) const;         // requests the service counted

    // Steps reported so far, in order: (action, value).
    std::vector<std::pair<int, int>> Steps();
    int StepValue(int action);  // the last value of `action`, -1 when not reported
    void OnReport(int action, int value, int elapsedMs, int option) override;

    // The install log, read after the logger stopped.
    static std::string InstallLog();
    static std::string Ansi(const wchar_t* text);

    // An install run with a message-only window as the receiver of its
    // events. After UM_DOWNLOAD_DONE (or at once with bStartAtOnce) the
    // install begins with Choices(); returns the messages received.
    std::vector<UINT> RunWorker(const RunSpec& spec = RunSpec(), bool bStartAtOnce = false);
    KInstallChoices Choices() const;

    int m_nCompanyID = 0;
    std::wstring m_strCacheKey;
    std::string m_strPacketDir;  // under the services' packet root
    std::mutex m_lock;
    std::vector<std::pair<int, int>> m_steps;
};
