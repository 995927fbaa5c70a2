#pragma once
// The report task: a report container that uploads itself on its task thread.

#include "report/KAsynTaskEmpty.h"
#include "report/KInstallReportV3.h"

namespace KInstallTool {

class AsynReporter : public KAsynTaskEmpty, public KDirectTally::KInstallReportV3 {
public:
    AsynReporter() = default;

    // Builds, posts and checks the report; the outcome is not used. Returns 0.
    int Run() override;

protected:
    ~AsynReporter() override = default;  // released by the task manager
};

}  // namespace KInstallTool
