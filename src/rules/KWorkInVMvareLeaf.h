#pragma once
// "vmvare": retired test; always false. The switch is kept as read.

#include "rules/ICheckLeaf.h"

class KWorkInVMvareLeaf : public ICheckLeaf {
public:
    KWorkInVMvareLeaf(int32_t id, int32_t onSwitch) : ICheckLeaf(id), m_nSwitch(onSwitch) {}
    int32_t Check() override { return 0; }

private:
    [[maybe_unused]] int32_t m_nSwitch;
};
