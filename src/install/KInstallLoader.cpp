/*
 * Runs one downloaded packet. Prepare takes the record's fields, converted from ANSI, and checks
 * the type, the path and the export name. Run normalises separators and dispatches on the type,
 * compared case-insensitively, either to calling a library export in-process or to starting a
 * program. Both branches first require a full drive path and the matching PE image kind, and all
 * results are loader codes. RunPacket chains the record check, preparation and run.
 */
#include "install/KInstallLoader.h"

#include <windows.h>

#include "install/LoaderCodes.h"
#include "install/PathMacros.h"
#include "base/PeImage.h"
#include "install/ProcessLauncher.h"
#include "base/StringConv.h"
#include "base/SystemLibrary.h"
#include "base/UniqueAny.h"
#include "rules/KDlFileInfo.h"

namespace {

constexpr size_t kMaxExportNameBytes = 255;

using PacketEntryFn = DWORD(WINAPI*)(const wchar_t*);

// The library by its full path; its own dependencies come from its folder and
// the system folder, never from the current directory.
torva::unique_hmodule LoadPacketLibrary(const std::wstring& path) {
    // Systems without support for the search flags reject them with ERROR_INVALID_PARAMETER; only
    // then does the altered search path, which looks in the library's own folder first, take over.
    HMODULE module = ::LoadLibraryExW(
        path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module && ::GetLastError() == ERROR_INVALID_PARAMETER)
        module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    return torva::unique_hmodule(module);
}

}  // namespace

bool KInstallLoader::Prepare(const std::wstring& moduleType, const std::wstring& path,
                             const std::wstring& param, const std::wstring& funcName, int show) {
    // Fields are stored before any check, so Path() holds the path even when Prepare fails;
    // RunPacket relies on this to delete the file.
    m_strModuleType = moduleType;
    m_strPath = path;
    m_strParam = param;
    m_strFuncName = funcName;
    m_nShow = show;
    if (m_strModuleType.empty() || m_strPath.empty())
        return false;
    // Only a library needs an export name; a program may leave it empty.
    if (torva::EqualsNoCase(m_strModuleType, L"dll") && m_strFuncName.empty())
        return false;
    return true;
}

bool KInstallLoader::Prepare(const KDlFileInfo& info) {
    // The init and uninit names are set only by this overload and are never passed on.
    m_strInitFuncName = torva::AnsiToWide(info.initfuncname);
    m_strUninitFuncName = torva::AnsiToWide(info.uninitfuncname);
    return Prepare(torva::AnsiToWide(info.moduletype), torva::AnsiToWide(info.path),
                   torva::AnsiToWide(info.param), torva::AnsiToWide(info.funcname), info.show);
}

int KInstallLoader::Run() {
    NormalisePathSeparators(m_strPath);
    if (torva::EqualsNoCase(m_strModuleType, L"dll"))
        return RunLibrary();
    if (torva::EqualsNoCase(m_strModuleType, L"exe"))
        return RunProgram();
    return loader::kUnknownModuleType;
}

int KInstallLoader::RunLibrary() {
    // Only a library image named by a full path is ever mapped into this process.
    if (!IsFullDrivePath(m_strPath) || GetPeImageKind(m_strPath) != PeImageKind::Library)
        return loader::kLoadLibraryFailed;
    torva::unique_hmodule module = LoadPacketLibrary(m_strPath);
    if (!module)
        return loader::kLoadLibraryFailed;

    // The export is looked up by its ANSI name; an empty name or one longer than 255 bytes fails
    // before GetProc is called.
    const std::string exportName = torva::WideToAnsi(m_strFuncName);
    // No export can be looked up by a name we cannot pass whole.
    if (exportName.empty() || exportName.size() > kMaxExportNameBytes)
        return loader::kExportMissing;
    auto entry = torva::GetProc<PacketEntryFn>(module.get(), exportName.c_str());
    if (!entry)
        return loader::kExportMissing;
    // Whatever the packet answers, success is judged later by finding the product.
    entry(m_strParam.c_str());
    return loader::kOk;
}

int KInstallLoader::RunProgram() {
    if (m_strPath.empty())
        return loader::kEmptyExePath;
    if (!IsFullDrivePath(m_strPath) ||
        ::GetFileAttributesW(m_strPath.c_str()) == INVALID_FILE_ATTRIBUTES)
        return loader::kExeMissing;
    if (GetPeImageKind(m_strPath) != PeImageKind::Program)
        return loader::kStartFailed;

    // Three ways of starting the program are tried in order, and the first that succeeds gives
    // kOk; only the last is called with INFINITE.
    if (StartProcessAsActiveUser(m_strPath, m_strParam, m_nShow))
        return loader::kOk;
    if (StartProcessWithUserToken(m_nShow, m_strPath, m_strParam))
        return loader::kOk;
    if (StartProcess(m_nShow, m_strPath, m_strParam, INFINITE))
        return loader::kOk;
    return loader::kStartFailed;
}

int RunPacket(const KDlFileInfo& info, bool deleteUnprepared) {
    if (!info.IsValid())
        return loader::kUnusableRecord;
    KInstallLoader packet;
    if (!packet.Prepare(info)) {
        // The file is deleted only when the caller allows it and Prepare got as far as storing a
        // path.
        if (deleteUnprepared && !packet.Path().empty())
            ::DeleteFileW(packet.Path().c_str());
        return loader::kPrepareFailed;
    }
    return packet.Run();
}
