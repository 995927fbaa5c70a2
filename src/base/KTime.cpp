#include "base/KTime.h"

#include <ctime>

#include "base/Clock.h"

namespace {
// 3001-01-01 07:59:59 UTC, the last second the runtime's 64-bit time functions accept.
constexpr int64_t kLatestSane = 32535244799LL;

int64_t Fallback() {
    std::tm start = {};
    start.tm_year = 100;  // 2000
    start.tm_mon = 0;
    start.tm_mday = 1;
    start.tm_isdst = -1;
    return static_cast<int64_t>(::_mktime64(&start));
}
}  // namespace

KTime::KTime() : KTime(torva::NowSeconds()) {}

KTime::KTime(int64_t rawSeconds)
    : m_nSeconds(rawSeconds >= 0 && rawSeconds < kLatestSane ? rawSeconds : Fallback()) {}
