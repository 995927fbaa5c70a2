/*
 * Holds when a registry value exists with exactly the configured type and carries content. Check
 * filters its inputs and picks views through QueryRegistryViews. QueryView reads at most 260 bytes
 * of data and judges the value by its type.
 */
#include "rules/KRegLeaf.h"

#include <windows.h>

#include <cstring>

#include "base/OsVersion.h"
#include "base/Registry.h"
#include "rules/RegistryView.h"

namespace {
constexpr DWORD kValueBufferBytes = 260;
}

KRegLeaf::KRegLeaf(int32_t id, std::wstring mainKey, std::wstring subKey, std::wstring keyName,
                   int32_t wow64, int32_t keyType)
    : ICheckLeaf(id),
      m_strMainKey(std::move(mainKey)),
      m_strSubKey(std::move(subKey)),
      m_strKeyName(std::move(keyName)),
      m_nWow64(wow64),
      m_nKeyType(keyType) {}

int32_t KRegLeaf::Check() {
    if (m_strMainKey.empty() || m_strSubKey.empty() || m_strKeyName.empty())
        return 0;
    HKEY root = RegistryRootFromName(m_strMainKey);
    if (!root)
        return 0;
    return QueryRegistryViews(IsWow64Process32(), m_nWow64,
                              [&](REGSAM access) { return QueryView(root, access); })
               ? 1
               : 0;
}

bool KRegLeaf::QueryView(HKEY root, REGSAM access) const {
    torva::unique_hkey key = torva::OpenRegKey(root, m_strSubKey, access);
    if (!key)
        return false;
    // The zeroed extra wchar_t past the readable bytes keeps string data terminated.
    BYTE data[kValueBufferBytes + sizeof(wchar_t)] = {};
    DWORD type = 0, size = kValueBufferBytes;
    if (::RegQueryValueExW(key.get(), m_strKeyName.c_str(), nullptr, &type, data, &size) !=
        ERROR_SUCCESS)
        return false;  // also when the data does not fit the buffer
    // The type must equal m_nKeyType exactly. A REG_SZ value therefore fails a leaf that asks for
    // REG_EXPAND_SZ.
    if (type != static_cast<DWORD>(m_nKeyType))
        return false;
    switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ: {
            // A string counts when its first character is not zero, so an empty string or data
            // shorter than one character fails.
            wchar_t first = 0;
            if (size >= sizeof(wchar_t))
                std::memcpy(&first, data, sizeof(first));
            return first != 0;
        }
        case REG_DWORD: {
            DWORD number = 0;
            // Data shorter than four bytes is zero-extended. A two-byte value of 1 gives 1.
            std::memcpy(&number, data, size < sizeof(number) ? size : sizeof(number));
            return number != 0;
        }
        default:
            // For any other type, presence with the right type is enough.
            return true;
    }
}
