#include "rules/KFullPathFileLeaf.h"

#include <windows.h>

namespace {
bool PathExists(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
}  // namespace

KFullPathFileLeaf::KFullPathFileLeaf(int32_t id, std::wstring path, std::wstring name)
    : ICheckLeaf(id), m_strPath(std::move(path)), m_strName(std::move(name)) {}

bool KFullPathFileLeaf::PathAndNameExist(std::wstring path, const std::wstring& name) {
    if (!PathExists(path))
        return false;
    if (name.empty())
        return true;
    if (!path.empty() && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return PathExists(path + L'\\' + name);
}

int32_t KFullPathFileLeaf::Check() {
    return PathAndNameExist(m_strPath, m_strName) ? 1 : 0;
}
