#pragma once
// The process-wide task manager of the report uploads.

#include "report/KAsynTaskMgr.h"

namespace KInstallTool {

class ReportMgr : public KAsynTaskMgr {
public:
    // Created on the first call; lives until process exit.
    static ReportMgr& Instance();
};

}  // namespace KInstallTool
