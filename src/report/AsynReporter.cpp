#include "report/AsynReporter.h"

#include "base/DeploySettings.h"
#include "report/ReportUpload.h"

namespace KInstallTool {

int AsynReporter::Run() {
    // A report that is refused or cannot be delivered is simply lost.
    SendReport(*this, deploy::GetText(deploy::Text::ReportUrl));
    return 0;
}

}  // namespace KInstallTool
