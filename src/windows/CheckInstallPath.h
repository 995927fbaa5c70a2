#pragma once
// The install-folder check behind the install button: 0 when the folder can
// be used, else the code of the message text (150 + code) to show.

#include <string>

#include "windows/IVolumeQuery.h"

namespace installpath {
constexpr int kOk = 0;
constexpr int kUnusable = 1;       // too short, or an existing read-only path
constexpr int kNotFixedDrive = 2;  // removable, network or missing drive
// A character no folder may hold after the drive, a double quote or a control
// character anywhere, or one the ANSI code page cannot carry to the packets.
constexpr int kIllegalCharacter = 3;
constexpr int kLowDiskSpace = 4;    // less than 1 GiB free
constexpr int kTooLong = 5;         // 151 characters or more
constexpr size_t kMaxLength = 150;  // the longest folder that passes; also the edit's limit
}  // namespace installpath

int CheckInstallPath(const std::wstring& path, IVolumeQuery& volumes);
// The same against the real system.
int CheckInstallPath(const std::wstring& path);

// The folder offered at start: the Program Files folder's "torvapdf", with a
// trailing backslash ("c:\program files" when the system does not say).
std::wstring DefaultInstallFolder();
