#pragma once
// "osversion": the system is the Windows version of a given report code.

#include "rules/ICheckLeaf.h"

class KOSVersionLeaf : public ICheckLeaf {
public:
    KOSVersionLeaf(int32_t id, int32_t versionValue);
    int32_t Check() override;

private:
    int32_t m_nVersionValue;
};
