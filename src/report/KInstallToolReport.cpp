/*
 * Packs one install-tool event per Report call into a report task and hands it to the report
 * manager, which uploads it on a thread of its own. FillIdentity gathers the machine tokens, the
 * program's own version and its file name once, and every later Report reuses them. Events
 * reported before FillIdentity carry empty texts, and so a zero GUID and zero numbers. Each report
 * holds the public block first and the install-tool block second.
 */
#include "report/KInstallToolReport.h"

#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <memory>
#include <string>

#include "base/ModulePath.h"
#include "base/OwnFileName.h"
#include "base/StringConv.h"
#include "base/SystemQueries.h"
#include "report/AsynReporter.h"
#include "report/KPublicBlock.h"
#include "report/MachineIdentity.h"
#include "report/ReportMgr.h"

namespace KInstallTool {
namespace {

constexpr uint16_t kInstallToolBlockType = 0x2072;
constexpr uint64_t kInstallToolConstant = 9;  // field 10 of the install-tool block

// Read at every Report and may be set from any thread; null means there is no observer.
std::atomic<IReportObserver*> g_observer{nullptr};

// Asked once per process; every later report carries the same answer.
bool UserIsAdministrator() {
    // C++ initialises this static once, even when several threads reach it first.
    static const bool isAdmin = ::IsUserAnAdmin() != FALSE;
    return isAdmin;
}

// Deleter for the task while it is being built: an exception before the hand-over releases the
// task instead of deleting it.
struct ReleaseTask {
    void operator()(IAsynTask* task) const { task->Release(); }
};

}  // namespace

void SetReportObserverForTest(IReportObserver* observer) {
    g_observer.store(observer);
}

KInstallToolReport::KInstallToolReport() = default;
KInstallToolReport::~KInstallToolReport() = default;

void KInstallToolReport::FillIdentity(int companyId, int trynoId) {
    m_strCompany = torva::DecimalText(companyId);
    m_strTryno = torva::DecimalText(trynoId);
    m_strUuid = GetUuid();
    m_strDid = GetDid();
    m_nOsKind = GetOsReportCode();
    const torva::OwnVersion version = torva::GetOwnVersion();
    const int parts[4] = {version.a, version.b, version.c, version.d};
    for (int i = 0; i < 4; ++i) m_strVersion[i] = torva::DecimalText(parts[i]);
    m_strFileName = torva::GetOwnFileName();
}

void KInstallToolReport::SetConfigVersion(int version) {
    m_nConfigVersion = version;
}

void KInstallToolReport::Report(int action, int value, int elapsedMs, int option) {
    // The observer sees the call before the report is built, so it is told even when building
    // fails.
    if (IReportObserver* observer = g_observer.load())
        observer->OnReport(action, value, elapsedMs, option);
    try {
        const bool isAdmin = UserIsAdministrator();
        std::unique_ptr<AsynReporter, ReleaseTask> reporter(new AsynReporter());

        auto publicBlock = std::make_unique<KDirectTally::KPublicBlock>();
        publicBlock->Fill(m_strUuid, m_strVersion[0], m_strVersion[1], m_strVersion[2],
                          m_strVersion[3]);

        auto toolBlock = std::make_unique<KDirectTally::KInstallSerialize>();
        toolBlock->SetBlockType(kInstallToolBlockType);
        // The order of these writes is the block's layout. The block has no field names, so
        // inserting or reordering a write shifts every later field.
        toolBlock->WriteDword(static_cast<uint32_t>(m_nFieldA));
        toolBlock->WriteDword(static_cast<uint32_t>(m_nConfigVersion));
        toolBlock->WriteDword(static_cast<uint32_t>(action));
        toolBlock->WriteDword(static_cast<uint32_t>(value));
        // Sign-extended: a negative code keeps its value in 64 bits.
        toolBlock->WriteQword(static_cast<uint64_t>(static_cast<int64_t>(m_nOsKind)));
        toolBlock->WriteString(m_strDid);
        toolBlock->WriteDword(static_cast<uint32_t>(elapsedMs));
        // Company and try numbers were turned into decimal text at FillIdentity and are read back
        // here with LeadingInt.
        toolBlock->WriteDword(static_cast<uint32_t>(torva::LeadingInt(m_strCompany)));
        toolBlock->WriteDword(static_cast<uint32_t>(torva::LeadingInt(m_strTryno)));
        toolBlock->WriteQword(kInstallToolConstant);
        toolBlock->WriteDword(isAdmin ? 1u : 0u);
        toolBlock->WriteString(m_strFileName);
        toolBlock->WriteDword(static_cast<uint32_t>(option));
        toolBlock->Finish();

        reporter->AddBlock(std::move(publicBlock));
        reporter->AddBlock(std::move(toolBlock));
        // release() hands ownership to the manager; from here on this function no longer releases
        // the task.
        ReportMgr::Instance().AddTask(reporter.release());
    } catch (...) {
        // Out of memory: the event is dropped; a report never troubles its caller.
    }
}

}  // namespace KInstallTool
