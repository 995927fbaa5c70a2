/*
 * The system's implementation of IElevationShell, plus a swappable override that GetElevationShell
 * prefers when set; the override is not owned.
 */
#include "windows/IElevationShell.h"

#include <shellapi.h>

#include "base/SystemLibrary.h"

namespace {

constexpr WORD kIsUserAnAdminOrdinal = 680;

class SystemElevationShell : public IElevationShell {
public:
    bool IsAdministrator() override {
        using IsAdminFn = BOOL(WINAPI*)();
        // Loaded on first use and held for the life of the process; the test is looked up by
        // ordinal, and a missing library or export reads as not administrator.
        static torva::unique_hmodule shell = torva::LoadSystemLibrary(L"shell32.dll");
        const auto isAdmin =
            torva::GetProc<IsAdminFn>(shell.get(), MAKEINTRESOURCEA(kIsUserAnAdminOrdinal));
        return isAdmin && isAdmin();
    }

    DWORD RunElevated(const std::wstring& program, const std::wstring& parameters,
                      torva::unique_process* process) override {
        SHELLEXECUTEINFOW info = {};
        info.cbSize = sizeof(info);
        // The process handle is requested only when the caller has somewhere to keep it.
        info.fMask = process ? SEE_MASK_NOCLOSEPROCESS : 0;
        info.lpVerb = L"runas";
        info.lpFile = program.c_str();
        info.lpParameters = parameters.c_str();
        info.nShow = SW_SHOW;
        if (::ShellExecuteExW(&info)) {
            if (process)
                process->reset(info.hProcess);
            return ERROR_SUCCESS;
        }
        const DWORD error = ::GetLastError();
        // A failure that reports no error becomes ERROR_GEN_FAILURE, so callers never read it as
        // success.
        return error == ERROR_SUCCESS ? ERROR_GEN_FAILURE : error;
    }
};

IElevationShell* g_pShell = nullptr;

}  // namespace

IElevationShell& GetElevationShell() {
    static SystemElevationShell system;
    return g_pShell ? *g_pShell : system;
}

void SetElevationShell(IElevationShell* shell) {
    g_pShell = shell;
}
