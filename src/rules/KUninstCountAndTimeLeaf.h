#pragma once
// "uninstcountandtime": the product was uninstalled at least `count` times,
// the last time within `Interval` days.

#include <cstdint>

#include "rules/ICheckLeaf.h"

class KUninstCountAndTimeLeaf : public ICheckLeaf {
public:
    KUninstCountAndTimeLeaf(int32_t id, int32_t interval, int32_t count);
    int32_t Check() override;

    static bool Holds(uint32_t uninstalls, int64_t lastSeconds, int64_t nowSeconds,
                      int32_t interval, int32_t count);

private:
    int32_t m_nInterval;
    int32_t m_nCount;
};
