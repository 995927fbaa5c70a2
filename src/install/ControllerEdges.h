#pragma once
// The install controller's two edges to the world outside the process: where
// its configuration comes from, and how a packet gets onto the disk. The
// front end uses the services; tests give the controller their own, so that
// its rules run in-process from tables.

#include <string>

#include "net/IDownloadCallback.h"
#include "rules/KInstallConfigMgr.h"

class IConfigSource {
public:
    virtual ~IConfigSource() = default;
    // Loads the channel's configuration into `config`: 0, or a code of
    // rules/ConfigCodes.h.
    virtual int Load(int companyId, int trynoId, int variant, KInstallConfigMgr& config) = 0;
};

class IPacketFetcher {
public:
    virtual ~IPacketFetcher() = default;
    // Puts the packet at `url` into `path`: 0 when the file is complete, else
    // a code of net/DownloadCodes.h. `sd` allows the sliced fallback after a
    // time-out; `timeLimitSeconds` 0 means the default limit.
    virtual int Fetch(const std::wstring& url, const std::wstring& path, int sd,
                      int timeLimitSeconds, IDownloadCallback* callback) = 0;
};

// The configuration service of the deployment settings.
IConfigSource& ServiceConfigSource();
// The packet download, with the sliced fallback when a transfer ran out of
// time while the network still answers the probe.
IPacketFetcher& NetworkPacketFetcher();

// Tests replace the connectivity probe that decides on the fallback download.
using HostProbe = int (*)(const std::wstring& host);
void SetHostProbeForTest(HostProbe probe);
