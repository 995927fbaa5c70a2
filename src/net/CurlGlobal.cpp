#include "net/CurlGlobal.h"

#include <mutex>

#include "base/RunCancel.h"

namespace torva {
namespace {

std::once_flag g_initOnce;
bool g_bInitOk = false;

}  // namespace

int AbortWhenCancelled(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept {
    return ThreadCancelled() ? 1 : 0;
}

bool InitCurlGlobal() {
    // curl_global_init is not thread-safe; the once flag makes the first
    // caller run it and every other caller wait until it returned.
    std::call_once(g_initOnce, [] { g_bInitOk = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK; });
    return g_bInitOk;
}

unique_curl NewCurlEasy() {
    if (!InitCurlGlobal())
        return unique_curl();
    unique_curl curl(curl_easy_init());
    // Every transfer of a cancelled run ends within libcurl's next progress
    // call (at least once a second, while connecting too); a transfer with a
    // progress function of its own asks AbortWhenCancelled from there.
    if (curl) {
        curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, &AbortWhenCancelled);
    }
    return curl;
}

}  // namespace torva
