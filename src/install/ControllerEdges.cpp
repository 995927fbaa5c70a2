/*
 * Implements the production edges of the install controller. The config source forwards to
 * KInstallConfigMgr::LoadConfig. The packet fetcher downloads the file and, after a libcurl
 * time-out with slicing allowed, asks the host probe how many replies it got. On 1 to 4 replies it
 * repeats the transfer through KCurlDownloader's resumable download. Both objects are
 * function-local statics handed out by reference, and the probe is a replaceable function pointer.
 */
#include "install/ControllerEdges.h"

// Before windows.h: the transfer headers bring the sockets layer in.
#include <winsock2.h>
#include <windows.h>

#include "base/DeploySettings.h"
#include "base/RunCancel.h"
#include "net/Download.h"
#include "net/KCurlDownloader.h"
#include "net/ProbeHost.h"

namespace {

constexpr int kTimedOut = 28;  // libcurl: the operation reached its time limit
constexpr int kMinProbeReplies = 1;
constexpr int kMaxProbeReplies = 4;
// With a single attempt the loop body runs once, so the pause between attempts is never taken.
constexpr int kDownloadAttempts = 1;
constexpr DWORD kRetryPauseMs = 300000;  // between attempts, were there more than one

HostProbe g_hostProbe = &ProbeHost;

class ServiceSource : public IConfigSource {
public:
    int Load(int companyId, int trynoId, int variant, KInstallConfigMgr& config) override {
        return config.LoadConfig(companyId, trynoId, variant);
    }
};

class NetworkFetcher : public IPacketFetcher {
public:
    int Fetch(const std::wstring& url, const std::wstring& path, int sd, int timeLimitSeconds,
              IDownloadCallback* callback) override {
        int result = 0;
        for (int attempt = 0; attempt < kDownloadAttempts; ++attempt) {
            if (attempt > 0 && !torva::SleepUnlessCancelled(kRetryPauseMs))
                break;
            int detail = 0;
            result = DownloadFile(url, path, &detail, callback, timeLimitSeconds);
            // Example: result nonzero, detail 28, sd 1 and a probe answer of 3 select the sliced
            // download; a probe answer of 0 or 5 keeps the first failure.
            if (result != 0 && detail == kTimedOut && sd > 0) {
                // Out of time while the network still answers: try the sliced download.
                const int replies = g_hostProbe(deploy::ProbeHost());
                if (replies >= kMinProbeReplies && replies <= kMaxProbeReplies) {
                    detail = 0;
                    KCurlDownloader downloader;
                    result = downloader.DownloadResumable(url, path, &detail, callback);
                }
            }
            if (result == 0)
                break;
        }
        return result;
    }
};

}  // namespace

IConfigSource& ServiceConfigSource() {
    static ServiceSource source;
    return source;
}

IPacketFetcher& NetworkPacketFetcher() {
    static NetworkFetcher fetcher;
    return fetcher;
}

void SetHostProbeForTest(HostProbe probe) {
    // Passing null restores the real probe.
    g_hostProbe = probe ? probe : &ProbeHost;
}
