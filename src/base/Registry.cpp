/*
 * Wraps the registry calls so that each failure comes back as an empty key or false instead of an
 * error code. The root-and-subkey overloads open the key with KEY_READ plus the given view flag
 * and pass it to the per-key reader. The unique_hkey closes it when the call ends.
 */
#include "base/Registry.h"

#include <vector>

namespace torva {

unique_hkey OpenRegKey(HKEY root, const std::wstring& subKey, REGSAM access) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root, subKey.c_str(), 0, access, &key) != ERROR_SUCCESS)
        return unique_hkey();
    return unique_hkey(key);
}

bool ReadRegString(HKEY key, const wchar_t* name, std::wstring& value) {
    DWORD type = 0, size = 0;
    if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return false;
    // Sized from the first query plus one spare character, so the text ends in NUL even when the
    // stored value has no terminator or an odd byte count; 7 bytes give 3 + 1 = 4 characters.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                           &bytes) != ERROR_SUCCESS)
        return false;
    // The value can change between the two queries, so its type is checked again.
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return false;
    // Forcing the spare last element to NUL gives assign an end even when the second read filled
    // the whole buffer.
    buffer.back() = L'\0';
    value.assign(buffer.data());  // stops at the first NUL
    return true;
}

bool ReadRegString(HKEY root, const std::wstring& subKey, const wchar_t* name, std::wstring& value,
                   REGSAM view) {
    unique_hkey key = OpenRegKey(root, subKey, KEY_READ | view);
    return key && ReadRegString(key.get(), name, value);
}

bool ReadRegDword(HKEY key, const wchar_t* name, DWORD& value) {
    DWORD type = 0, data = 0, size = sizeof(data);
    // Only a REG_DWORD of exactly four bytes is accepted; on any failure `value` keeps what it
    // held.
    if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(data))
        return false;
    value = data;
    return true;
}

bool ReadRegDword(HKEY root, const std::wstring& subKey, const wchar_t* name, DWORD& value,
                  REGSAM view) {
    unique_hkey key = OpenRegKey(root, subKey, KEY_READ | view);
    return key && ReadRegDword(key.get(), name, value);
}

bool WriteRegString(HKEY key, const wchar_t* name, const std::wstring& value) {
    // The length counts the terminating NUL; an embedded NUL in `value` would cut what
    // ReadRegString later returns.
    return ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) ==
           ERROR_SUCCESS;
}

bool WriteRegDword(HKEY key, const wchar_t* name, DWORD value) {
    return ::RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                            sizeof(value)) == ERROR_SUCCESS;
}

}  // namespace torva
