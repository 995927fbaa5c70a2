/*
 * Holds the process-wide download time limits, which tests may replace through
 * SetDownloadTimingsForTest.
 */
#include "net/DownloadTimings.h"

namespace download {
namespace {
DownloadTimings g_timings;
}

const DownloadTimings& GetDownloadTimings() {
    return g_timings;
}
void SetDownloadTimingsForTest(const DownloadTimings& timings) {
    g_timings = timings;
}

}  // namespace download
