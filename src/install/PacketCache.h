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

// The process's own packet folder: only administrators and the system may
// change it (base/ProtectedFolder). Downloads go nowhere else, and only packets
// found inside it are ever deleted; a cached path that lies elsewhere (an older
// run's) is only read. Empty when no such folder could be made.
std::wstring PacketFolder();

// "<packet folder>\<cid>_<tid>_<index>\<file name>", its folder created;
// empty when it cannot be made.
std::wstring MakeProtectedPacketPath(int companyId, int tryNo, int index,
                                     const std::wstring& fileName);

// True when `path` names a file inside the packet folder.
bool IsInPacketFolder(const std::wstring& path);

// Deletes a packet of the packet folder through a handle opened on the file
// itself (never a link); false for a path outside it or when the system refused.
bool DeletePacketInFolder(const std::wstring& path);

// Tests use a scratch key under the current user; empty restores the real one.
void SetPacketCacheKeyForTest(const std::wstring& subKey);

}  // namespace torva
