#pragma once
// The install-tool report: one event per call of Report, packed and uploaded
// on a task thread of its own so the caller never waits.

#include <string>

class IInstallToolReport {
public:
    virtual void ReportDetail(int a, int b, int c, int d, int e) = 0;
    virtual void Report(int action, int value, int elapsedMs, int option) = 0;
    virtual ~IInstallToolReport() = default;
    virtual void ReportSummary(int a, int b, int c) = 0;
};

namespace KInstallTool {

class KInstallToolReport : public IInstallToolReport {
public:
    KInstallToolReport();
    ~KInstallToolReport() override;

    // Reads the run's identity once; reused for every event.
    void FillIdentity(int companyId, int trynoId);
    // The matched try node's version, carried by later events.
    void SetConfigVersion(int version);

    void ReportDetail(int, int, int, int, int) override {}
    void Report(int action, int value, int elapsedMs, int option) override;
    void ReportSummary(int, int, int) override {}

private:
    int m_nOsKind = 0;
    int m_nFieldA = 2;
    int m_nConfigVersion = 2;
    std::wstring m_strCompany;
    std::wstring m_strTryno;
    std::wstring m_strUuid;
    std::wstring m_strDid;
    std::wstring m_strVersion[4];
    std::wstring m_strFileName;
};

// Test seam: every Report call is also handed to the observer, on the caller's thread.
class IReportObserver {
public:
    virtual ~IReportObserver() = default;
    virtual void OnReport(int action, int value, int elapsedMs, int option) = 0;
};
void SetReportObserverForTest(IReportObserver* observer);

}  // namespace KInstallTool
