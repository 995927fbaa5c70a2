#pragma once
// Runs one packet: a library whose named export is called in-process, or a
// program that is started as the desktop user and waited for.

#include <string>

#include "rules/KDlFileInfo.h"

class KInstallLoader {
public:
    KInstallLoader() = default;

    // Takes the packet's fields; false when the type or path is missing, or a
    // library has no export name.
    bool Prepare(const KDlFileInfo& info);
    bool Prepare(const std::wstring& moduleType, const std::wstring& path,
                 const std::wstring& param, const std::wstring& funcName, int show);

    // 0 or one of the loader codes.
    int Run();

    const std::wstring& Path() const { return m_strPath; }

private:
    int RunLibrary();
    int RunProgram();

    std::wstring m_strModuleType;
    std::wstring m_strPath;
    std::wstring m_strParam;
    std::wstring m_strFuncName;
    std::wstring m_strInitFuncName;    // carried, not called
    std::wstring m_strUninitFuncName;  // carried, not called
    int m_nShow = 0;
};

// The whole run of a packet record: usability, preparation (the packet file is
// deleted by name when it fails, unless `deleteUnprepared` is false: a caller
// that holds the packet open deletes it through its handle instead), then the
// library or the program. 0 or a loader code.
int RunPacket(const KDlFileInfo& info, bool deleteUnprepared = true);
