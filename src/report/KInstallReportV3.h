#pragma once
// The report container in use: report class byte 1.

#include "report/KInstallReport.h"

namespace KDirectTally {

constexpr uint8_t kReportClassV3 = 1;

class KInstallReportV3 : public KInstallReport {
public:
    KInstallReportV3() { m_byReportClass = kReportClassV3; }
};

}  // namespace KDirectTally
