#include "rules/CityLookup.h"

#include <vector>

#include "base/DeploySettings.h"
#include "base/StringConv.h"
#include "net/PostData.h"
#include "report/MachineIdentity.h"
#include "rules/CityProtocol.h"

namespace {

constexpr int kCityEndpointCount = 2;
// A lookup must not hold up the rule checks for long; the service is either
// there at once or treated as unreachable.
constexpr long kCityConnectTimeoutSec = 5;
constexpr long kCityTotalTimeoutSec = 5;

}  // namespace

bool RequestCityInfo(std::wstring& text) {
    text.clear();
    std::wstring id = GetIdex();
    // Composed for this request only; the stored identity is not touched.
    if (id.empty())
        id = MakeUuid();
    const std::string idAnsi = torva::WideToAnsi(id);
    if (idAnsi.empty())
        return false;

    const std::vector<unsigned char> request = BuildCityRequest(idAnsi, deploy::CityKey());
    std::vector<unsigned char> reply;
    for (int i = 0; i < kCityEndpointCount && reply.empty(); ++i) {
        const std::wstring endpoint = deploy::CityEndpoint(i);
        if (endpoint.empty())
            continue;
        // The HTTP status is not looked at: the reply is judged by its bytes.
        PostData(L"http://" + endpoint + L"/cityinfo", request.data(), request.size(),
                 kCityConnectTimeoutSec, kCityTotalTimeoutSec, reply);
    }
    return ParseCityReply(reply, deploy::CityKey(), text);
}
