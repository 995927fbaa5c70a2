/*
 * NowSeconds calls the stored test source when one is set, else _time64. The acquire load pairs
 * with SetClockForTest's release store.
 */
#include "base/Clock.h"

#include <atomic>
#include <ctime>

namespace torva {
namespace {
std::atomic<ClockSource> g_source{nullptr};
}

int64_t NowSeconds() {
    if (ClockSource source = g_source.load(std::memory_order_acquire))
        return source();
    return static_cast<int64_t>(::_time64(nullptr));
}

void SetClockForTest(ClockSource source) {
    g_source.store(source, std::memory_order_release);
}

}  // namespace torva
