#pragma once
// Time limits of the downloads, in one place so that tests can shorten them
// without touching the logic.

namespace download {

struct DownloadTimings {
    long nDefaultTimeLimitSeconds = 300;  // DownloadFile when the caller gives 0
    long nConnectTimeoutSeconds = 10;     // DownloadFile connect limit
    long nProbeTimeoutSeconds = 120;      // header probe
    long nSliceSeconds = 10;              // one resumable slice
    int nMaxSlices = 605;                 // slices before the resumable download gives up
    unsigned nPauseMs = 500;              // after a slice that failed other than by time
};

const DownloadTimings& GetDownloadTimings();
// Set before any download runs; a default-constructed value restores the real limits.
void SetDownloadTimingsForTest(const DownloadTimings& timings);

}  // namespace download
