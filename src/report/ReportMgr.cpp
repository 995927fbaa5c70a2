#include "report/ReportMgr.h"

namespace KInstallTool {

ReportMgr& ReportMgr::Instance() {
    static ReportMgr instance;  // its destructor waits for uploads still running
    return instance;
}

}  // namespace KInstallTool
