#pragma once
// libcurl's global set-up, once per process, at the first transfer. It loads
// the socket and security-provider libraries, which takes tens of milliseconds
// that the front end's first window should not wait for; every easy handle of
// this program is made through NewCurlEasy, after the set-up ended.

#include "net/CurlHandle.h"

namespace torva {

// Runs libcurl's global set-up with all features unless it ran already; a
// caller that arrives while another thread runs it waits for its end.
// True when the set-up succeeded.
bool InitCurlGlobal();

// libcurl's progress function of every transfer: non-zero (stop) once the
// calling thread's run was cancelled (base/RunCancel.h).
int AbortWhenCancelled(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept;

// A new easy handle, made once the global set-up is done; empty on failure.
// Its transfers stop when the calling thread's run is cancelled.
unique_curl NewCurlEasy();

}  // namespace torva
