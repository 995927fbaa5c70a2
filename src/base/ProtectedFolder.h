#pragma once
// Folders that only administrators and the system may change, and the file
// operations that act through a handle instead of a name. The front end runs
// elevated: whatever it creates, renames or deletes by name in a folder that
// the desktop user can write could be pointed through a link at any file of
// the system, so it works in folders of this kind or through handles.

#include <windows.h>

#include <string>

#include "base/UniqueAny.h"

namespace torva {

// Owner administrators; full control for administrators and the system; read
// and execute for everyone (a packet starts as the desktop user); inherited by
// what is created inside; nothing inherited from the parent. An owner may
// always rewrite the DACL, so the owner is pinned and never the desktop user.
// Empty when it cannot be built.
unique_hlocal MakeProtectedFolderSecurity();

// <Windows>\Temp, created when it is missing; empty when it cannot be had.
std::wstring SystemTempFolder();
// The same for a given Windows folder.
std::wstring EnsureTempFolderIn(const std::wstring& windowsFolder);

// Creates `path` with the protected security. An existing folder is accepted
// only when it is no link and administrators or the system own it (the desktop
// user owns what the desktop user made). False otherwise.
bool CreateOrAcceptProtectedFolder(const std::wstring& path);

// A new folder "<parent>\<prefix>{GUID}" with the protected security; never an
// existing one. Empty on failure.
std::wstring CreateFreshProtectedFolder(const std::wstring& parent, const std::wstring& prefix);

// The process's own protected folder under <Windows>\Temp, chosen once: the
// fixed one when it is ours, else a fresh one for this process. Empty when
// none could be made.
const std::wstring& ProtectedRoot();
// Tests put the root elsewhere; empty chooses again.
void SetProtectedRootForTest(const std::wstring& path);

// The path the system reached through `handle`, links resolved, without the
// "\\?\" prefix; empty on failure.
std::wstring FinalPathOf(HANDLE handle);

// Long form of an existing path (no 8.3 names); the path itself when that fails.
std::wstring LongPathOf(const std::wstring& path);

// True when `path` lies inside `folder` (ignoring case), no "." or ".." on the way.
bool IsInsideFolder(const std::wstring& path, const std::wstring& folder);

// Marks the open file for deletion: POSIX semantics where the system has them
// (the name goes at once), else the classic disposition. The handle needs
// DELETE access. False when the system refused; the last error tells why.
bool DeleteThroughHandle(HANDLE file);

// Renames the open file within `folder`, its own folder held open by the
// caller, to a bare name (no path), replacing an existing file of that name.
// The target is named from where the held folder really is. The file
// handle needs DELETE access.
bool RenameInFolderThroughHandle(HANDLE file, HANDLE folder, const std::wstring& newName);

// True when the handle is a plain file: no reparse point, no directory, one link.
bool IsPlainSingleLinkFile(HANDLE file);

}  // namespace torva
