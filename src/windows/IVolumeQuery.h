#pragma once
// What the install-folder check asks the system about a path and its drive;
// tests answer with a fake.

#include <windows.h>

#include <string>

class IVolumeQuery {
public:
    virtual ~IVolumeQuery() = default;
    // GetFileAttributesW of the path; INVALID_FILE_ATTRIBUTES when it does not exist.
    virtual DWORD GetAttributes(const std::wstring& path) = 0;
    // GetDriveTypeW of a root such as "C:\".
    virtual UINT GetDriveType(const std::wstring& root) = 0;
    // Total free bytes of the drive; false when unknown.
    virtual bool GetFreeBytes(const std::wstring& root, ULONGLONG* freeBytes) = 0;
};
