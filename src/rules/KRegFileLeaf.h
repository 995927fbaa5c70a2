#pragma once
// "regfile": a registry value names a folder that holds a given file.

#include <windows.h>

#include <string>

#include "rules/ICheckLeaf.h"

class KRegFileLeaf : public ICheckLeaf {
public:
    KRegFileLeaf(int32_t id, std::wstring mainKey, std::wstring subKey, std::wstring keyName,
                 std::wstring name, int32_t wow64);
    int32_t Check() override;

    // The folder text of the value with one pair of quotes removed, a backslash
    // and the file name.
    static std::wstring JoinFolderAndName(std::wstring folder, const std::wstring& name);

private:
    bool QueryView(HKEY root, REGSAM access) const;

    std::wstring m_strMainKey;
    std::wstring m_strSubKey;
    std::wstring m_strKeyName;
    std::wstring m_strName;
    int32_t m_nWow64;
};
