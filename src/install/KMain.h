#pragma once
// The install controller: loads the channel's configuration, matches this
// executable's try node, checks the conditions, downloads and verifies the
// packets and runs them, with a step report and log lines for every step.
// The configuration stays as loaded; what the run learns of each packet (its
// file, its parameters) is kept in records of the controller's own.

#include <cstdint>
#include <string>
#include <vector>

#include "install/ControllerEdges.h"
#include "install/IKDetector.h"
#include "install/KInstallChoices.h"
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

    // The configuration service and the network unless others are given (not owned).
    explicit KMain(IConfigSource& source = ServiceConfigSource(),
                   IPacketFetcher& fetcher = NetworkPacketFetcher());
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

    // The user's choices, handed over before installing.
    void SetInstallChoices(const KInstallChoices& choices);
    void SetSuccess(bool success) { m_bSuccess = success; }

    // The matched node (null before matching and after reset), for tests.
    const KTrynoNode* Node() const { return m_pNode; }
    // Where packet `position` (0-based) is as far as this run knows: its
    // expanded configured path, then the file it was downloaded to or found
    // in the cache. Empty when there is no such packet.
    std::wstring PacketFile(size_t position) const;

    // Tests replace the connectivity probe that decides on the fallback download.
    static void SetHostProbeForTest(HostProbe probe) { ::SetHostProbeForTest(probe); }

    // Tests act between a packet's check and its run through this: it gets the
    // packet file and the private copy that is about to run.
    using PacketRunHook = void (*)(const std::wstring& packetFile, const std::wstring& runCopy);
    static void SetBeforePacketRunForTest(PacketRunHook hook);

private:
    // What the run keeps of one packet of the node.
    struct PacketRecord {
        std::wstring strFile;  // expanded path, then where the packet is
    };
    // One stage of RunDetector, with its steps and log lines; the table
    // holds them in their order.
    struct Stage;
    static const Stage kStages[4];

    int _Init(int companyId, int trynoId);
    int Match();
    void Reset();

    int CheckEnvironment();
    int DownloadAll();
    int VerifyAll();
    int InstallAll();

    bool CheckPacketMd5(const KDlFileInfo& info, const std::wstring& file) const;
    std::wstring PacketFileFor(size_t position) const;
    std::string BuildPacketParam(const KDlFileInfo& info) const;

    void Report(int step, int result);

    IConfigSource& m_source;
    IPacketFetcher& m_fetcher;
    KInstallTool::KInstallToolReport m_report;
    int m_nCompanyID = -1;
    int m_nTrynoID = -1;
    int m_nFlag = 0;
    KInstallConfigMgr m_config;
    const KTrynoNode* m_pNode = nullptr;  // points into m_config
    std::vector<PacketRecord> m_packets;  // one per dlfile of the node
    IDownloadCallback* m_pCallback = nullptr;
    std::wstring m_strInstallPath;
    std::wstring m_strPacketFileName;
    std::wstring m_strInstallParams;
    bool m_bSuccess = false;
    uint8_t m_byAssociate = 1;
    uint8_t m_byAssociateConverter = 1;
    uint8_t m_byAssociateEbook = 1;
    int64_t m_nStartTime = 0;
};
