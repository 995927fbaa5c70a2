#pragma once
// What Windows this is, in the two encodings used by reports and check leaves.

#include <windows.h>

int GetOsClass();  // 0..12, cached
int IsNative64();  // 2 on a 64-bit system, else 1; cached
bool GetServicePack(int& major, int& minor);
int GetOsReportCode();    // code sent in reports and tested by the osversion leaf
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
// realMajor/realMinor: the true version for workstations of 6.2 and later (0 when unknown).
int ClassifyOs(const OsVersionFacts& facts, DWORD realMajor, DWORD realMinor);
int OsReportCodeFor(int osClass, bool native64, int servicePackMajor);
int SystemInfoOsCode(DWORD major, DWORD minor, DWORD build);  // after the RtlGetVersion refinement
int ArchitectureCode(WORD processorArchitecture);
