#pragma once
// "reg": a registry value of a given type exists and is not empty or zero.

#include <windows.h>

#include <string>

#include "rules/ICheckLeaf.h"

class KRegLeaf : public ICheckLeaf {
public:
    KRegLeaf(int32_t id, std::wstring mainKey, std::wstring subKey, std::wstring keyName,
             int32_t wow64, int32_t keyType);
    int32_t Check() override;

private:
    bool QueryView(HKEY root, REGSAM access) const;

    std::wstring m_strMainKey;
    std::wstring m_strSubKey;
    std::wstring m_strKeyName;
    int32_t m_nWow64;
    int32_t m_nKeyType;
};
