#pragma once
// The install controller: loads the channel's configuration, matches this
// executable's try node, checks the conditions, downloads and verifies the
// packets and runs them, with a step report and log lines for every step.

#include <cstdint>
#include <string>
#include <vector>

#include "install/IKDetector.h"
#include "net/IDownloadCallback.h"
#include "report/KInstallToolReport.h"
#include "rules/KDlFileInfo.h"
#include "rules/KInstallConfigMgr.h"
#include "rules/KTrynoNode.h"

class KMain : public IKDetector {
public:
    // Bits of RunDetector's action.
    static constexpr int kActionPrepare = 1;  // environment check, then download all
    static constexpr int kActionVerify = 2;   // MD5 of every packet
    static constexpr int kActionInstall = 4;  // run every packet

    KMain();
    ~KMain() override;
    KMain(const KMain&) = delete;
    KMain& operator=(const KMain&) = delete;

    bool Init(int companyId, int trynoId) override;
    void Uninit() override;
    bool CheckItem(int itemId) override;
    bool RunDetector(int action) override;
    bool InitEx(int companyId, int trynoId, int flag) override;

    // Not owned; given to every download. May be null.
    bool SetDownloadCallback(IDownloadCallback* callback);

    // The window's choices, copied in before installing.
    void SetInstallChoices(const std::wstring& installPath, const std::wstring& installParams,
                           bool associate, bool associateConverter, bool associateEbook);
    void SetSuccess(bool success) { m_bSuccess = success; }

    // The matched node (null before matching and after reset), for tests.
    const KTrynoNode* Node() const { return m_pNode; }

    // Tests replace the connectivity probe that decides on the fallback download.
    using HostProbe = int (*)(const std::wstring& host);
    static void SetHostProbeForTest(HostProbe probe);

    // Tests act between a packet's check and its run through this: it gets the
    // packet file and the private copy that is about to run.
    using PacketRunHook = void (*)(const std::wstring& packetFile, const std::wstring& runCopy);
    static void SetBeforePacketRunForTest(PacketRunHook hook);

private:
    int _Init(int companyId, int trynoId);
    int Match();
    void Reset();

    int CheckEnvironment();
    int DownloadAll();
    int _DownloadSinglePacket(const std::string& url, const std::wstring& path, int index, int sd,
                              int downloadTime);
    int VerifyAll();
    int InstallAll();

    bool CheckPacketMd5(const KDlFileInfo& info, const std::wstring& file) const;
    std::wstring PacketFileFor(int index, const KDlFileInfo& info) const;
    std::string BuildPacketParam(size_t position) const;

    void Report(int step, int result);

    KInstallTool::KInstallToolReport m_report;
    int m_nCompanyID = -1;
    int m_nTrynoID = -1;
    int m_nFlag = 0;
    KInstallConfigMgr m_config;
    const KTrynoNode* m_pNode = nullptr;  // points into m_config
    IDownloadCallback* m_pCallback = nullptr;
    std::wstring m_strInstallPath;
    std::wstring m_strPacketFileName;
    std::wstring m_strInstallParams;
    std::vector<std::string> m_configuredParams;  // each packet's own param, kept at matching
    bool m_bSuccess = false;
    uint8_t m_byAssociate = 1;
    uint8_t m_byAssociateConverter = 1;
    uint8_t m_byAssociateEbook = 1;
    int64_t m_nStartTime = 0;
};
