/*
 * Holds once enough whole days have passed since the last uninstall. The wait is interval days
 * plus param days for each step, where the step is the uninstall count taken modulo count. Check
 * supplies the stored count, the last uninstall time and the clock to Holds.
 */
#include "rules/KUninstCountsLeaf.h"

#include "base/Clock.h"
#include "base/InstalledProduct.h"

namespace {
constexpr int64_t kSecondsPerDay = 86400;
}

KUninstCountsLeaf::KUninstCountsLeaf(int32_t id, int32_t onSwitch, int32_t interval, int32_t count,
                                     int32_t param)
    : ICheckLeaf(id),
      m_nSwitch(onSwitch),
      m_nInterval(interval),
      m_nCount(count),
      m_nParam(param) {}

bool KUninstCountsLeaf::Holds(uint32_t uninstalls, int64_t lastSeconds, int64_t nowSeconds,
                              int32_t onSwitch, int32_t interval, int32_t count, int32_t param) {
    // A count of zero would divide by zero below, so it simply fails.
    if (count == 0)
        return false;
    // For example, with 5 uninstalls, count 3, param 2 and interval 7, the step is 2 and the
    // threshold is 11. The rule then holds from the eleventh full day onward.
    const uint32_t step = uninstalls % static_cast<uint32_t>(count);
    // Signed 32-bit arithmetic that wraps instead of overflowing.
    const auto threshold =
        static_cast<int32_t>(step * static_cast<uint32_t>(param) + static_cast<uint32_t>(interval));
    const int64_t days = (nowSeconds - lastSeconds) / kSecondsPerDay;
    // An onSwitch of 0 turns the rule off whatever the days.
    return days >= threshold && onSwitch != 0;
}

int32_t KUninstCountsLeaf::Check() {
    return Holds(GetUninstallCount(), GetUninstallTime(), torva::NowSeconds(), m_nSwitch,
                 m_nInterval, m_nCount, m_nParam)
               ? 1
               : 0;
}
