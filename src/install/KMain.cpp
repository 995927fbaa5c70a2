#include "install/KMain.h"

// Before windows.h: the transfer headers bring the sockets layer in.
#include <winsock2.h>
#include <windows.h>

#include "base/Clock.h"
#include "install/ControllerCodes.h"
#include "base/DeploySettings.h"
#include "install/KInstallLoader.h"
#include "install/KInstallOptions.h"
#include "install/KPacketRunCopy.h"
#include "install/LoaderCodes.h"
#include "install/PacketCache.h"
#include "install/PacketNaming.h"
#include "install/PathMacros.h"
#include "base/StringConv.h"
#include "base/RunCancel.h"
#include "base/UniqueAny.h"
#include "report/ReportSteps.h"
#include "base/KMD5.h"
#include "base/Log.h"

namespace {

constexpr wchar_t kLogFileName[] = L"install.log";

void NoPacketRunHook(const std::wstring&, const std::wstring&) {}
KMain::PacketRunHook g_beforePacketRun = &NoPacketRunHook;

// The messages are written as wide literals and go to the log in the ANSI
// code page, like every other log line.
template <typename... Args>
void LogW(const wchar_t* format, Args... args) {
    const std::string text = torva::WideToAnsi(format);
    if constexpr (sizeof...(Args) == 0) {
        LogLine("%s", text.c_str());
    } else {
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
#endif
        LogLine(text.c_str(), args...);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    }
}

std::wstring LogFilePath() {
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
    std::wstring path(temp, length <= MAX_PATH ? length : 0);
    if (!path.empty() && path.back() != L'\\')
        path += L'\\';
    return path + kLogFileName;
}

std::wstring FileNamePart(const std::wstring& path) {
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The stages of RunDetector in their order, each with the action bit that
// selects it, its two step reports and its log lines.
struct KMain::Stage {
    int nAction;
    int nBeginStep;
    int nEndStep;
    const wchar_t* szBegin;
    const wchar_t* szEnd;  // with the stage's code
    const wchar_t* szFailed;
    int (KMain::*run)();
};

KMain::KMain(IConfigSource& source, IPacketFetcher& fetcher)
    : m_source(source), m_fetcher(fetcher) {}
KMain::~KMain() = default;

void KMain::SetBeforePacketRunForTest(PacketRunHook hook) {
    g_beforePacketRun = hook ? hook : &NoPacketRunHook;
}

bool KMain::Init(int companyId, int trynoId) {
    return InitEx(companyId, trynoId, 0);
}

bool KMain::InitEx(int companyId, int trynoId, int flag) {
    m_nStartTime = torva::NowMs();
    m_nFlag = flag;
    if (companyId < 1 || trynoId < 0) {
        companyId = 240;
        trynoId = 12;
    }
    m_nCompanyID = companyId;
    m_nTrynoID = trynoId;
    const int code = _Init(companyId, trynoId);
    Report(reportstep::kConfigLoaded, code);
    return code == controller::kOk;
}

int KMain::_Init(int companyId, int trynoId) {
    LogStart(LogFilePath());
    LogW(L"KMain::_Init nCompanyID = %d nTrynoID = %d", companyId, trynoId);
    m_report.FillIdentity(companyId, trynoId);
    Report(reportstep::kControllerStarted, 0);
    LogW(L"检测器启动");
    LogW(L"加载配置开始  m_nCompanyID = %d m_nTrynoID = %d", companyId, trynoId);

    int ret = m_source.Load(companyId, trynoId, m_nFlag, m_config);
    LogW(L"加载配置结束 nRet = %d", ret);
    if (ret != 0) {
        LogW(L"加载配置失败!");
        Reset();
        return ret;
    }
    LogW(L"匹配渠道配置开始");
    ret = Match();
    LogW(L"匹配渠道配置结束  nRet = %d", ret);
    if (ret != 0) {
        LogW(L"匹配配置失败!");
        Reset();
        return ret;
    }
    return controller::kOk;
}

int KMain::Match() {
    const int nodeId = m_nFlag != 0 ? 1 : m_nTrynoID;
    const KCompanyNode* company = m_config.CompanyNode();
    const KTrynoNode* node = company ? company->FindTryno(nodeId) : nullptr;
    if (!node || !node->IsValid()) {
        m_pNode = nullptr;
        return controller::kNoTryNode;
    }
    m_pNode = node;
    m_report.SetConfigVersion(node->m_nVersion);

    m_packets.clear();
    for (const auto& file : node->m_dlFiles) {
        if (!file->IsValid())
            return controller::kUnusablePacket;
        std::wstring path = torva::AnsiToWide(file->path);
        if (!ExpandPathMacros(path))
            return controller::kPathMacroFailed;
        m_packets.push_back(PacketRecord{path});
    }
    return controller::kOk;
}

std::wstring KMain::PacketFile(size_t position) const {
    return position < m_packets.size() ? m_packets[position].strFile : std::wstring();
}

void KMain::Reset() {
    m_nCompanyID = -1;
    m_nTrynoID = -1;
    m_pNode = nullptr;
    m_packets.clear();
    LogStop();
}

bool KMain::SetDownloadCallback(IDownloadCallback* callback) {
    m_pCallback = callback;
    return true;
}

void KMain::SetInstallChoices(const KInstallChoices& choices) {
    m_strInstallPath = choices.strFolder;
    m_strInstallParams = choices.options.ToInstallParams();
    m_byAssociate = choices.options.nAssociate != 0 ? 1 : 0;
    m_byAssociateConverter = choices.options.nAssociateConverter != 0 ? 1 : 0;
    m_byAssociateEbook = choices.options.nAssociateEbook != 0 ? 1 : 0;
}

void KMain::Report(int step, int result) {
    const uint32_t elapsed = static_cast<uint32_t>(torva::NowMs() - m_nStartTime);
    m_report.Report(step, result, static_cast<int>(elapsed), m_byAssociate);
}

bool KMain::RunDetector(int action) {
    LogW(L"_RunDetector start nAction = %d", action);
    for (const Stage& stage : kStages) {
        if (!(action & stage.nAction))
            continue;
        LogW(stage.szBegin);
        Report(stage.nBeginStep, 0);
        const int ret = (this->*stage.run)();
        Report(stage.nEndStep, ret);
        LogW(stage.szEnd, ret);
        if (ret != 0) {
            LogW(stage.szFailed);
            return false;
        }
    }
    LogW(L"_RunDetector end nAction = %d", action);
    return true;
}

const KMain::Stage KMain::kStages[4] = {
    {KMain::kActionPrepare, reportstep::kCheckBegin, reportstep::kCheckEnd, L" 检测安装环境开始",
     L" 检测安装环境结束 nRet = %d", L"安装条件不符!", &KMain::CheckEnvironment},
    {KMain::kActionPrepare, reportstep::kDownloadBegin, reportstep::kDownloadEnd,
     L" 下载安装包开始", L" 下载安装包结束 nRet = %d", L"下载安装包失败!", &KMain::DownloadAll},
    {KMain::kActionVerify, reportstep::kVerifyBegin, reportstep::kVerifyEnd, L" 校验安装包md5开始",
     L" 校验安装包md5结束 nRet = %d", L"校验安装包失败", &KMain::VerifyAll},
    {KMain::kActionInstall, reportstep::kInstallBegin, reportstep::kInstallEnd, L" 加载安装包开始",
     L" 加载安装包结束 nRet = %d", L"执行安装失败!", &KMain::InstallAll},
};

int KMain::CheckEnvironment() {
    if (!m_pNode)
        return controller::kNoNodeForCheck;
    const int code = m_config.EvaluateCondition(m_pNode->m_strCondition);
    if (code != 0)
        return code;
    return m_config.CheckUninstallInterval(m_pNode->m_nInterval);
}

int KMain::DownloadAll() {
    if (!m_pNode)
        return controller::kNoNodeForDownload;
    int ready = 0;
    int error = controller::kOk;
    for (size_t b = 0; b < m_pNode->m_dlFiles.size(); ++b) {
        const KDlFileInfo& info = *m_pNode->m_dlFiles[b];
        PacketRecord& record = m_packets[b];
        const int index = static_cast<int>(b + 1);
        if (torva::ThreadCancelled()) {
            error = controller::kCancelled;
            break;
        }
        if (!info.IsValid()) {
            error = controller::kUnusablePacket;
            continue;
        }
        LogW(L"CheckInstallCondition_begin: condition = %s", info.condition.c_str());
        const int condition = m_config.EvaluateCondition(info.condition);
        LogW(L"CheckInstallCondition_end: condition = %s, return = %d", info.condition.c_str(),
             condition);
        if (condition != 0) {
            error = condition;
            continue;
        }

        // The configured path gives the packet's name only: the file goes into
        // the process's own packet folder, never where the user's environment
        // points.
        m_strPacketFileName = FileNamePart(torva::MakePacketPath(record.strFile));
        const std::wstring packetPath =
            torva::MakeProtectedPacketPath(m_nCompanyID, m_nTrynoID, index, m_strPacketFileName);
        if (torva::IsPacketCached(m_nCompanyID, m_nTrynoID, index, m_strPacketFileName,
                                  torva::AnsiToWide(info.md5))) {
            if (auto cached = torva::ReadCachedPacketPath(m_nCompanyID, m_nTrynoID, index))
                record.strFile = *cached;
            ++ready;
            continue;
        }

        LogW(L"_DownloadSinglePacket_begin: url = %s,md5 = %s", info.url.c_str(), info.md5.c_str());
        // Without a packet folder the path is empty, which the download refuses.
        if (packetPath.empty())
            LogW(L"PacketFolder failed: error = %lu", ::GetLastError());
        // An empty url or path is refused by the download itself.
        const int code = m_fetcher.Fetch(torva::AnsiToWide(info.url), packetPath, info.sd,
                                         info.downloadtime, m_pCallback);
        LogW(L"_DownloadSinglePacket_end: url = %s,md5 = %s,errorcode = %d", info.url.c_str(),
             info.md5.c_str(), code);
        if (code == 0) {
            torva::WriteCachedPacketPath(m_nCompanyID, m_nTrynoID, index, packetPath);
            // Later steps find the packet here even when the cache key is missing.
            record.strFile = packetPath;
            ++ready;
        } else {
            error = code;
            // What is left lies in the packet folder: deleted through a handle
            // of its own. A delete that cannot happen now waits for the next
            // download of the same packet, which replaces it.
            if (!packetPath.empty() && !torva::DeletePacketInFolder(packetPath) &&
                ::GetLastError() != ERROR_FILE_NOT_FOUND)
                LogW(L"DeletePacket failed: error = %lu", ::GetLastError());
        }
    }
    return ready > 0 ? controller::kOk : error;
}

std::wstring KMain::PacketFileFor(size_t position) const {
    const int index = static_cast<int>(position + 1);
    if (auto cached = torva::ReadCachedPacketPath(m_nCompanyID, m_nTrynoID, index))
        return *cached;
    return PacketFile(position);
}

bool KMain::CheckPacketMd5(const KDlFileInfo& info, const std::wstring& file) const {
    if (info.md5.empty() || file.empty())
        return false;
    const std::string digest = Md5FileUpperHex(file);
    return !digest.empty() && torva::EqualsNoCase(digest, info.md5);
}

int KMain::VerifyAll() {
    if (!m_pNode)
        return controller::kNoNodeForDownload;
    int verified = 0;
    int error = controller::kOk;
    for (size_t b = 0; b < m_pNode->m_dlFiles.size(); ++b) {
        const KDlFileInfo& info = *m_pNode->m_dlFiles[b];
        if (!info.IsValid()) {
            error = controller::kUnusablePacket;
            continue;
        }
        if (CheckPacketMd5(info, PacketFileFor(b)))
            ++verified;
        else
            error = controller::kMd5Mismatch;
    }
    return verified > 0 ? controller::kOk : error;
}

std::string KMain::BuildPacketParam(const KDlFileInfo& info) const {
    return KInstallOptions::PacketParameters(m_strInstallPath, m_strInstallParams, info.param);
}

int KMain::InstallAll() {
    if (!m_pNode)
        return controller::kNoNodeForInstall;
    int installed = 0;
    int error = controller::kOk;
    for (size_t b = 0; b < m_pNode->m_dlFiles.size(); ++b) {
        const KDlFileInfo& info = *m_pNode->m_dlFiles[b];
        // A packet that runs is waited for; none starts after a cancel.
        if (torva::ThreadCancelled()) {
            error = controller::kCancelled;
            break;
        }
        if (!info.IsValid()) {
            error = controller::kUnusablePacket;
            continue;
        }
        const int condition = m_config.EvaluateCondition(info.condition);
        if (condition != 0) {
            error = condition;
            continue;
        }
        const std::wstring file = PacketFileFor(b);
        m_packets[b].strFile = file;

        // The packet runs from a private copy whose bytes are the ones digested,
        // so nothing done to the packet file or its folder after the check
        // reaches the run. A packet of the process's own folder may be deleted
        // afterwards, through the handle that read it; one that an older run
        // left elsewhere is only read.
        KPacketRunCopy copy;
        if (info.md5.empty()) {
            error = controller::kMd5MismatchBeforeRun;
            continue;
        }
        if (!copy.Make(file, torva::PacketFolder())) {
            LogW(L"PacketRunCopy failed: path = %s, error = %lu", torva::WideToAnsi(file).c_str(),
                 copy.Error());
            error = controller::kMd5MismatchBeforeRun;
            continue;
        }
        if (!torva::EqualsNoCase(copy.Md5(), info.md5)) {
            // A packet of our own folder that is not the packet is of no use to
            // any later run either.
            copy.DeleteSource();
            error = controller::kMd5MismatchBeforeRun;
            continue;
        }
        g_beforePacketRun(file, copy.Path());
        // The run's own record of the packet: the configured one with the
        // private copy and the full parameter string.
        KDlFileInfo run = info;
        run.path = torva::WideToAnsi(copy.Path());
        run.param = BuildPacketParam(info);
        const int code = RunPacket(run, false);
        // A packet that cannot be prepared would fail the same way from the
        // cache in every later run; ndp 0 asks for the packet to go once run.
        if ((code == loader::kPrepareFailed || info.ndp == 0) && !copy.DeleteSource())
            LogW(L"Packet kept: path = %s, error = %lu", torva::WideToAnsi(file).c_str(),
                 copy.MayDeleteSource() ? ::GetLastError() : 0ul);
        copy.Remove();
        if (code != 0)
            error = code;
        else
            ++installed;
    }
    return installed > 0 ? controller::kOk : error;
}

bool KMain::CheckItem(int itemId) {
    Report(reportstep::kCheckItemBegin, 0);
    const int code = m_config.EvaluateConditionItem(itemId);
    Report(reportstep::kCheckItemEnd, code);
    return code == 0;
}

void KMain::Uninit() {
    Report(reportstep::kFinal, m_bSuccess ? 0 : controller::kRunFailed);
    Reset();
}
