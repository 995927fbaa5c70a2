/*
 * Holds when a registry value names a folder in which a given file or folder exists. Check
 * requires all four text fields and a known root name, then lets QueryRegistryViews decide which
 * views to try. QueryView reads the value in each view, and JoinFolderAndName turns its text into
 * the path that is tested.
 */
#include "rules/KRegFileLeaf.h"

#include <windows.h>

#include "base/OsVersion.h"
#include "base/Registry.h"
#include "rules/RegistryView.h"

namespace {
constexpr DWORD kValueBufferBytes = 520;  // text of at most 259 characters
}

KRegFileLeaf::KRegFileLeaf(int32_t id, std::wstring mainKey, std::wstring subKey,
                           std::wstring keyName, std::wstring name, int32_t wow64)
    : ICheckLeaf(id),
      m_strMainKey(std::move(mainKey)),
      m_strSubKey(std::move(subKey)),
      m_strKeyName(std::move(keyName)),
      m_strName(std::move(name)),
      m_nWow64(wow64) {}

int32_t KRegFileLeaf::Check() {
    if (m_strMainKey.empty() || m_strSubKey.empty() || m_strKeyName.empty() || m_strName.empty())
        return 0;
    HKEY root = RegistryRootFromName(m_strMainKey);
    if (!root)
        return 0;
    // QueryView runs once per view chosen from the process's WOW64 state and m_nWow64, and the
    // first view that succeeds decides the result.
    return QueryRegistryViews(IsWow64Process32(), m_nWow64,
                              [&](REGSAM access) { return QueryView(root, access); })
               ? 1
               : 0;
}

// For example, the folder "C:\App" given with its quotes and the name x.exe give C:\App\x.exe. An
// empty folder gives \x.exe.
std::wstring KRegFileLeaf::JoinFolderAndName(std::wstring folder, const std::wstring& name) {
    if (!folder.empty() && folder.front() == L'"')
        folder.erase(0, 1);
    if (!folder.empty() && folder.back() == L'"')
        folder.pop_back();
    if (folder.empty() || folder.back() != L'\\')
        folder += L'\\';
    return folder + name;
}

bool KRegFileLeaf::QueryView(HKEY root, REGSAM access) const {
    torva::unique_hkey key = torva::OpenRegKey(root, m_strSubKey, access);
    if (!key)
        return false;
    // The one extra character after the bytes the query may fill leaves room for a terminator.
    wchar_t text[kValueBufferBytes / sizeof(wchar_t) + 1] = {};
    DWORD type = 0, size = kValueBufferBytes;
    if (::RegQueryValueExW(key.get(), m_strKeyName.c_str(), nullptr, &type,
                           reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS)
        return false;
    // The value's text need not be terminated, so the last slot is forced to zero. Text that fills
    // all 520 bytes still ends inside the buffer.
    text[kValueBufferBytes / sizeof(wchar_t)] = L'\0';
    const std::wstring path = JoinFolderAndName(text, m_strName);
    // Only existence is tested, so a folder with the given name counts as well as a file.
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
