#pragma once
// Where earlier runs stored the packets of a channel: one registry value per
// packet under the current user, so that a later front end (for example the
// elevated copy) installs them without downloading again.

#include <optional>
#include <string>

namespace torva {

// Full path stored for the packet (company id, try number, 1-based index);
// nothing when the key or value is missing or empty.
std::optional<std::wstring> ReadCachedPacketPath(int companyId, int tryNo, int index);

// Stores the path; silently nothing when the key does not exist (it is never created here).
void WriteCachedPacketPath(int companyId, int tryNo, int index, const std::wstring& path);

// True when the stored packet has the given file name (ignoring case) and the
// expected MD5 (hexadecimal, ignoring case). An empty MD5 is never cached.
bool IsPacketCached(int companyId, int tryNo, int index, const std::wstring& fileName,
                    const std::wstring& expectedMd5);

// Tests use a scratch key under the current user; empty restores the real one.
void SetPacketCacheKeyForTest(const std::wstring& subKey);

}  // namespace torva
