#pragma once
// A distribution channel for the front end under test: the two test packets
// served by the local packet service, the configuration naming them published
// to the configuration service, and the installed product's folder.

#include <string>

namespace testchannel {

// How the packets of a channel behave.
struct PacketOptions {
    std::string strQuery;      // switches of the packet service ("rate=20000": a slow download)
    bool bFailing = false;     // the packets run but register no product: the install fails
    std::string strWaitWhile;  // the first packet's run lasts while this file exists
    bool bCityCheck = false;   // the try node's condition asks the city lookup service
};

// Copies the built test packets into `servedDir` (a folder of the packet
// service's root, reached as `urlBase`) and returns the configuration of
// `companyId` / `tryno` naming them, to be installed under `installFolder`.
std::string ServePackets(int companyId, int tryno, const std::string& builtDir,
                         const std::string& servedDir, const std::string& urlBase,
                         const std::string& installFolder,
                         const PacketOptions& options = PacketOptions());
// Publishes `xml` for `companyId` with a failure mode of the service ("ok",
// "500" ...); false when the service did not take it.
bool Publish(int companyId, const std::string& xml, const std::string& mode = "ok");

// The folder the installer puts the product in by default, with a trailing backslash.
std::wstring ProductFolder();
// Removes an installed product: its uninstall entry and its folder.
void RemoveProduct();

}  // namespace testchannel
