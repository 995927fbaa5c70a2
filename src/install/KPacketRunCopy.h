#pragma once
// A packet's private copy for one run. The downloaded packet lies in a folder
// that the desktop user can change (the temporary folder, the application data,
// or a path from the user's packet cache), so a checked file there could be
// swapped before it runs. The packet is therefore read once, through one
// handle, into a fresh folder that only administrators and the system may
// change, and digested on the way; the copy is what gets checked and run, and
// it goes away with this object.

#include <string>

#include "base/UniqueAny.h"

class KPacketRunCopy {
public:
    KPacketRunCopy() = default;
    ~KPacketRunCopy();
    KPacketRunCopy(const KPacketRunCopy&) = delete;
    KPacketRunCopy& operator=(const KPacketRunCopy&) = delete;

    // Copies `source` under its own file name into a new run folder. False when
    // the source cannot be read or the folder or the copy cannot be made; then
    // nothing is left behind.
    bool Make(const std::wstring& source);

    // Deletes the copy and its folder, at the next reboot when still in use.
    void Remove();

    // Full path of the copy; empty before Make and after Remove.
    const std::wstring& Path() const { return m_strPath; }
    const std::wstring& Folder() const { return m_strFolder; }
    // Upper-case hexadecimal MD5 of exactly the bytes that were copied.
    const std::string& Md5() const { return m_strMd5; }

private:
    bool MakeFolder();

    std::wstring m_strFolder;
    std::wstring m_strPath;
    std::string m_strMd5;
};

// The security of every run folder, as given to CreateDirectoryW: full control
// for administrators and the system, read and execute for everyone (an
// executable packet starts as the desktop user), inherited by what is created
// inside, and nothing inherited from the parent. Empty when it cannot be built.
torva::unique_hlocal MakeRunFolderSecurity();
