#pragma once
// "service": a service of the given name is registered.

#include <string>

#include "rules/ICheckLeaf.h"

class KServiceLeaf : public ICheckLeaf {
public:
    KServiceLeaf(int32_t id, std::wstring name);
    int32_t Check() override;

private:
    std::wstring m_strName;
};
