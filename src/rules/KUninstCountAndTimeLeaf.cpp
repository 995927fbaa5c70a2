/*
 * Holds when the product was uninstalled at least count times and the last time lies within
 * interval whole days of now. Check feeds Holds with the stored uninstall count, the last
 * uninstall time and the clock.
 */
#include "rules/KUninstCountAndTimeLeaf.h"

#include "base/Clock.h"
#include "base/InstalledProduct.h"

namespace {
constexpr int64_t kSecondsPerDay = 86400;
}

KUninstCountAndTimeLeaf::KUninstCountAndTimeLeaf(int32_t id, int32_t interval, int32_t count)
    : ICheckLeaf(id), m_nInterval(interval), m_nCount(count) {}

bool KUninstCountAndTimeLeaf::Holds(uint32_t uninstalls, int64_t lastSeconds, int64_t nowSeconds,
                                    int32_t interval, int32_t count) {
    // Integer division drops the partial day: 3.9 days gives 3, which passes an interval of 3. A
    // last time in the future gives zero or negative days and so passes.
    const int64_t days = (nowSeconds - lastSeconds) / kSecondsPerDay;
    return days <= interval && uninstalls >= static_cast<uint32_t>(count);
}

int32_t KUninstCountAndTimeLeaf::Check() {
    return Holds(GetUninstallCount(), GetUninstallTime(), torva::NowSeconds(), m_nInterval,
                 m_nCount)
               ? 1
               : 0;
}
