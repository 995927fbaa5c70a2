#pragma once
// The shell calls behind elevation: the administrator test and the "runas"
// start of a program. The process uses the system's; tests and the test
// build of the front end install their own to play a user without rights.

#include <windows.h>

#include <string>

#include "base/UniqueAny.h"

class IElevationShell {
public:
    virtual ~IElevationShell() = default;
    // The shell's administrator test.
    virtual bool IsAdministrator() = 0;
    // Starts `program` elevated with `parameters`, no owner window, shown;
    // ERROR_SUCCESS when started, ERROR_CANCELLED when the user refused,
    // another error code otherwise. The started process goes to `process`
    // when one is given (the system may not hand one out).
    virtual DWORD RunElevated(const std::wstring& program, const std::wstring& parameters,
                              torva::unique_process* process) = 0;
};

// The shell in force: the system's unless one was installed.
IElevationShell& GetElevationShell();
// Installs `shell` (not owned; null restores the system's).
void SetElevationShell(IElevationShell* shell);
