/*
 * Holds when a path, after environment variables are expanded, together with a name passes
 * KFullPathFileLeaf::PathAndNameExist.
 */
#include "rules/KVarExFileLeaf.h"

#include <windows.h>

#include "rules/KFullPathFileLeaf.h"

namespace {
constexpr DWORD kMaxExpanded = 259;  // characters with the terminator
}

KVarExFileLeaf::KVarExFileLeaf(int32_t id, std::wstring path, std::wstring name)
    : ICheckLeaf(id), m_strPath(std::move(path)), m_strName(std::move(name)) {}

int32_t KVarExFileLeaf::Check() {
    wchar_t expanded[MAX_PATH] = {};
    const DWORD count = ::ExpandEnvironmentStringsW(m_strPath.c_str(), expanded, MAX_PATH);
    // The returned count includes the terminator. A result above 259 refuses the path, so expanded
    // paths keep at most 258 characters; 0 means the expansion failed.
    if (count == 0 || count > kMaxExpanded)
        return 0;
    return KFullPathFileLeaf::PathAndNameExist(expanded, m_strName) ? 1 : 0;
}
