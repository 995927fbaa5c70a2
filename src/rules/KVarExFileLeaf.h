#pragma once
// "varexfile": as "fullpathfile", with environment variables in the path.

#include <string>

#include "rules/ICheckLeaf.h"

class KVarExFileLeaf : public ICheckLeaf {
public:
    KVarExFileLeaf(int32_t id, std::wstring path, std::wstring name);
    int32_t Check() override;

private:
    std::wstring m_strPath;
    std::wstring m_strName;
};
