#pragma once
// Small queries of the running Windows system: OS class and report codes,
// file version resources, the desktop user's tokens and the installed
// product's registry facts. Safe from any thread; cached values are computed
// once per process.

#include <windows.h>

#include <cstdint>
#include <string>

#include "core/UniqueAny.h"

// ---- operating system ----
int GetOsClass();        // 0..12, cached
int IsNative64();        // 2 on a 64-bit system, else 1; cached
bool GetServicePack(int& major, int& minor);
int GetOsReportCode();   // code sent in reports and tested by the osversion leaf
bool IsWow64Process32();  // true when this is a 32-bit process on 64-bit Windows

struct SystemInfo {
    int nOsCode = 0;
    DWORD dwMajor = 0;
    DWORD dwMinor = 0;
    DWORD dwBuild = 0;
    int nSpMajor = 0;
    int nSpMinor = 0;
    int nArch = 0;
    DWORD dwProcessors = 0;
    bool bWow64 = false;
};
const SystemInfo& GetSystemInfo();

// Pure mappings behind the queries, exposed for tests.
struct OsVersionFacts {
    DWORD platformId;  // VER_PLATFORM_*
    DWORD major, minor;
    BYTE productType;  // VER_NT_WORKSTATION, ...
};
int ClassifyOs(const OsVersionFacts& facts, DWORD realMajor, DWORD realMinor);
int OsReportCodeFor(int osClass, bool native64, int servicePackMajor);
int SystemInfoOsCode(DWORD major, DWORD minor, DWORD build);  // the RtlGetVersion refinement

// ---- file version resource ----
class CFileVersionInfo {
public:
    enum Field {
        CompanyName, FileDescription, FileVersion, InternalName, LegalCopyright,
        OriginalFileName, ProductName, ProductVersion, Comments, LegalTrademarks,
        PrivateBuild, SpecialBuild, FieldCount
    };
    bool Read(const std::wstring& path);  // true when the file has a version resource
    const VS_FIXEDFILEINFO& Fixed() const { return m_fixed; }
    const std::wstring& Get(Field field) const { return m_strings[field]; }

private:
    VS_FIXEDFILEINFO m_fixed{};
    std::wstring m_strings[FieldCount];
};
bool GetFileVersionMs(const std::wstring& path, DWORD& ms, DWORD& ls);

// ---- time ----
// Calendar seconds since 1970 when sane (not negative, before 3001-01-01
// 07:59:59 UTC); otherwise 2000-01-01 00:00 local time.
class KTime {
public:
    KTime();
    explicit KTime(int64_t rawSeconds);  // the check applied to a given clock reading
    int64_t Seconds() const { return m_nSeconds; }

private:
    int64_t m_nSeconds;
};

// ---- tokens ----
torva::unique_token GetActiveSessionUserToken();  // sets last error 1168 when no session is active
torva::unique_token GetShellToken();
torva::unique_token GetActiveUserToken();
torva::unique_token GetActiveUserFullToken();
bool IsAdministratorsMember(HANDLE token);
bool GetActiveSessionId(DWORD& sessionId);
torva::unique_token GetOwnTokenInActiveSession();

// ---- installed product ----
bool IsProductInstalled();
std::wstring GetProductFolder();  // with trailing backslash; empty when unavailable
std::wstring GetProductUninstallString();  // raw value; empty when missing
DWORD GetUninstallCount();
DWORD GetUninstallTime();
