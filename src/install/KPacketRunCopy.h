#pragma once
// A packet's private copy for one run. The packet to run may lie in a folder
// that the desktop user can change (a path from an older run's packet cache),
// so a checked file there could be swapped before it runs. The packet is
// therefore read once, through one handle, into a fresh folder that only
// administrators and the system may change, and digested on the way; the copy
// is what gets checked and run. The copy stays open with read sharing only
// until it is removed, so nothing rewrites it meanwhile, and the packet itself
// stays open too: when it lies in the process's own packet folder, it is
// deleted through that very handle, never again by name.

#include <windows.h>

#include <string>

#include "base/UniqueAny.h"

class KPacketRunCopy {
public:
    KPacketRunCopy() = default;
    ~KPacketRunCopy();
    KPacketRunCopy(const KPacketRunCopy&) = delete;
    KPacketRunCopy& operator=(const KPacketRunCopy&) = delete;

    // Copies `source` under its own file name into a new run folder. The source
    // may later be deleted (DeleteSource) only when it lies inside
    // `deletableFolder` (empty: never), as the system resolved it. False when
    // the source cannot be read or the folder or the copy cannot be made; then
    // nothing is left behind and Error() tells why.
    bool Make(const std::wstring& source, const std::wstring& deletableFolder = std::wstring());

    // Deletes the packet that was copied through the handle that read it.
    // False when it may not be deleted (not in the deletable folder) or the
    // system refused; the packet then stays.
    bool DeleteSource();
    bool MayDeleteSource() const { return m_bMayDeleteSource; }

    // Deletes the copy and its folder (at the next reboot when still in use:
    // the run folder is not the user's to change) and lets the packet go.
    void Remove();

    // Full path of the copy; empty before Make and after Remove.
    const std::wstring& Path() const { return m_strPath; }
    const std::wstring& Folder() const { return m_strFolder; }
    // Upper-case hexadecimal MD5 of exactly the bytes that were copied.
    const std::string& Md5() const { return m_strMd5; }
    // The system error of the step of Make that failed.
    DWORD Error() const { return m_dwError; }

private:
    bool OpenSource(const std::wstring& source, const std::wstring& deletableFolder);
    bool CopyFrom(HANDLE in, const std::wstring& target);

    torva::unique_hfile m_hSource;
    torva::unique_hfile m_hCopy;
    bool m_bMayDeleteSource = false;
    std::wstring m_strFolder;
    std::wstring m_strPath;
    std::string m_strMd5;
    DWORD m_dwError = ERROR_SUCCESS;
};

// The security of every run folder, as given to CreateDirectoryW: owner
// administrators, full control for administrators and the system, read and
// execute for everyone (an executable packet starts as the desktop user),
// inherited by what is created inside, and nothing inherited from the parent.
// Empty when it cannot be built.
torva::unique_hlocal MakeRunFolderSecurity();
