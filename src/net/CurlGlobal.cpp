#include "net/CurlGlobal.h"

#include <mutex>

namespace torva {
namespace {

std::once_flag g_initOnce;
bool g_bInitOk = false;

}  // namespace

bool InitCurlGlobal() {
    // curl_global_init is not thread-safe; the once flag makes the first
    // caller run it and every other caller wait until it returned.
    std::call_once(g_initOnce, [] { g_bInitOk = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK; });
    return g_bInitOk;
}

unique_curl NewCurlEasy() {
    if (!InitCurlGlobal())
        return unique_curl();
    return unique_curl(curl_easy_init());
}

}  // namespace torva
