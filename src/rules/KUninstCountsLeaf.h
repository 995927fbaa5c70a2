#pragma once
// "uninstcounts": enough days have passed since the last uninstall, with a
// waiting time that grows by `param` days for each further uninstall
// (modulo `count`).

#include <cstdint>

#include "rules/ICheckLeaf.h"

class KUninstCountsLeaf : public ICheckLeaf {
public:
    KUninstCountsLeaf(int32_t id, int32_t onSwitch, int32_t interval, int32_t count, int32_t param);
    int32_t Check() override;

    // The rule on given facts: n uninstalls, the last at `lastSeconds`.
    static bool Holds(uint32_t uninstalls, int64_t lastSeconds, int64_t nowSeconds,
                      int32_t onSwitch, int32_t interval, int32_t count, int32_t param);

private:
    int32_t m_nSwitch;
    int32_t m_nInterval;
    int32_t m_nCount;
    int32_t m_nParam;
};
