/*
 * Works out the running Windows version and architecture and turns them into numeric codes. Pure
 * mappings (ClassifyOs, OsReportCodeFor, SystemInfoOsCode, ArchitectureCode) take raw facts, and
 * the queries feed them. GetVersionExW supplies those facts, with ntdll exports or the kernel
 * file's version where that call may not give the true version. GetOsClass and IsNative64 cache
 * small integers in atomics, and GetOsReportCode combines both with the service pack.
 * GetSystemInfo builds one SystemInfo record and publishes it once. Optional exports are looked up
 * at run time through GetProc, and a step is skipped when its export is absent.
 */
#include "base/OsVersion.h"

#include <atomic>
#include <string>

#include "base/CFileVersionInfo.h"
#include "base/SystemLibrary.h"

namespace {

using RtlGetNtVersionNumbersFn = void(WINAPI*)(DWORD*, DWORD*, DWORD*);
using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);
using GetNativeSystemInfoFn = void(WINAPI*)(SYSTEM_INFO*);
using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, BOOL*);
using IsWow64Process2Fn = BOOL(WINAPI*)(HANDLE, USHORT*, USHORT*);

// Handles of modules already mapped into the process; GetModuleHandleW adds no reference, so
// nothing needs freeing.
HMODULE Kernel32() {
    return ::GetModuleHandleW(L"kernel32.dll");
}
HMODULE Ntdll() {
    return ::GetModuleHandleW(L"ntdll.dll");
}

// Tries the extended structure first and retries with the basic size if that is rejected. In that
// case the service pack and product type fields stay zero.
bool QueryVersion(OSVERSIONINFOEXW& info) {
    info = {};
    info.dwOSVersionInfoSize = sizeof(info);
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
    if (::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)))
        return true;
    info = {};
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    return ::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)) != FALSE;
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
}

// The true version of a workstation of 6.2 or later, which the manifest hides.
void RealVersion(DWORD& major, DWORD& minor) {
    // Both outputs stay 0 when neither source works, and ClassifyOs then falls back to class 10.
    major = minor = 0;
    if (auto fn = torva::GetProc<RtlGetNtVersionNumbersFn>(Ntdll(), "RtlGetNtVersionNumbers")) {
        DWORD build = 0;
        fn(&major, &minor, &build);
        return;
    }
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    DWORD ms = 0, ls = 0;
    // The most significant version DWORD holds major in its high word and minor in its low word:
    // 0x000A0000 reads as 10.0.
    if (GetFileVersionMs(std::wstring(folder, length) + L"\\ntoskrnl.exe", ms, ls)) {
        major = HIWORD(ms);
        minor = LOWORD(ms);
    }
}

// False when the export is absent; callers then use GetSystemInfo or keep their default.
bool NativeSystemInfo(SYSTEM_INFO& info) {
    if (auto fn = torva::GetProc<GetNativeSystemInfoFn>(Kernel32(), "GetNativeSystemInfo")) {
        fn(&info);
        return true;
    }
    return false;
}

}  // namespace

// Worked cases: a 9x system at 4.90 gives 2, and one at 4.10 gives 1; NT 5.1 gives 6. A
// workstation reporting 6.2 whose real version is 10.0 gives 12; with the real version unknown
// (0.0) it gives 10.
int ClassifyOs(const OsVersionFacts& facts, DWORD realMajor, DWORD realMinor) {
    const DWORD major = facts.major, minor = facts.minor;
    if (facts.platformId == VER_PLATFORM_WIN32_WINDOWS)
        return (major > 4 || (major == 4 && minor >= 90)) ? 2 : 1;
    if (facts.platformId != VER_PLATFORM_WIN32_NT)
        return 0;
    if (major < 5)
        return 4;
    if (major == 5) {
        if (minor == 0)
            return 3;
        if (minor == 1)
            return 6;
        if (minor == 2)
            return 5;
        return 0;
    }
    const bool workstation = facts.productType == VER_NT_WORKSTATION;
    // 6.0 and 6.1 are classed here without the real version: workstations get 7 or 8, servers 9.
    if (major == 6 && minor <= 1) {
        if (!workstation)
            return 9;
        return minor == 0 ? 7 : 8;
    }
    if (!workstation)
        return 0;  // a server of 6.2 or later
    if (realMajor == 6 && realMinor == 2)
        return 10;
    if (realMajor == 6 && realMinor == 3)
        return 11;
    if ((realMajor == 6 && realMinor == 4) || (realMajor == 10 && realMinor == 0))
        return 12;
    return 10;
}

// Classes 1 to 5 pass through unchanged. For example, class 6 with service pack 2 on a 64-bit
// system gives 7, and with service pack 3 on 32-bit it gives 28. Class 0 and any other unlisted
// class give 0.
int OsReportCodeFor(int osClass, bool native64, int servicePackMajor) {
    if (osClass >= 1 && osClass <= 5)
        return osClass;
    switch (osClass) {
        case 6:
            if (servicePackMajor < 3)
                return native64 ? 7 : 27;
            return native64 ? 8 : 28;
        case 7:
            return native64 ? 10 : 9;
        case 8:
            return native64 ? 12 : 11;
        case 9:
            return native64 ? 14 : 13;
        case 10:
            return native64 ? 16 : 15;
        case 11:
            return native64 ? 18 : 17;
        case 12:
            return native64 ? 20 : 19;
        default:
            return 0;
    }
}

// Only the listed version pairs and 10.0 builds get their own codes: 10.0 build 17763 gives 1006.
// Any other build of 10.0, and any other version, gives 9999.
int SystemInfoOsCode(DWORD major, DWORD minor, DWORD build) {
    if (major == 6 && minor == 2)
        return 800;
    if (major == 6 && minor == 3)
        return 801;
    if (major == 6 && minor == 4)
        return 900;
    if (major == 10 && minor == 0) {
        switch (build) {
            case 10240:
                return 1000;
            case 10586:
                return 1001;
            case 14393:
                return 1002;
            case 15063:
                return 1003;
            case 16299:
                return 1004;
            case 17134:
                return 1005;
            case 17763:
                return 1006;
            case 18362:
                return 1007;
            default:
                break;
        }
    }
    return 9999;
}

int ArchitectureCode(WORD processorArchitecture) {
    switch (processorArchitecture) {
        case 0:
            return 0;  // x86
        case 9:
            return 1;  // x64
        case 6:
            return 2;  // Itanium
        case 12:
            return 4;  // ARM64
        default:
            // Every unlisted architecture value maps to 3.
            return 3;
    }
}

// The sentinel is -1 because 0 is a real answer, for a failed query or an unknown system, and it
// is cached like any other.
int GetOsClass() {
    // Racing first calls compute the same value; no publication order is needed.
    static std::atomic<int> cached{-1};
    int value = cached.load(std::memory_order_relaxed);
    if (value >= 0)
        return value;
    OSVERSIONINFOEXW info;
    if (!QueryVersion(info)) {
        value = 0;
    } else {
        DWORD realMajor = 0, realMinor = 0;
        // The real version is fetched only for NT workstations of 6.2 and later, the only case
        // where ClassifyOs reads it.
        const bool needsReal =
            info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.wProductType == VER_NT_WORKSTATION &&
            (info.dwMajorVersion > 6 || (info.dwMajorVersion == 6 && info.dwMinorVersion >= 2));
        if (needsReal)
            RealVersion(realMajor, realMinor);
        value = ClassifyOs(
            {info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion, info.wProductType},
            realMajor, realMinor);
    }
    cached.store(value, std::memory_order_relaxed);
    return value;
}

// The sentinel is 0 because results are only 1 or 2. The answer is 1 when GetNativeSystemInfo is
// absent.
int IsNative64() {
    static std::atomic<int> cached{0};
    int value = cached.load(std::memory_order_relaxed);
    if (value)
        return value;
    SYSTEM_INFO info = {};
    value = 1;
    if (NativeSystemInfo(info)) {
        const WORD arch = info.wProcessorArchitecture;
        // Architecture values 6, 7 and 9 count as 64-bit.
        if (arch == 6 || arch == 7 || arch == 9)
            value = 2;
    }
    cached.store(value, std::memory_order_relaxed);
    return value;
}

// On failure the outputs are left as the caller set them.
bool GetServicePack(int& major, int& minor) {
    OSVERSIONINFOEXW info;
    if (!QueryVersion(info))
        return false;
    major = info.wServicePackMajor;
    minor = info.wServicePackMinor;
    return true;
}

int GetOsReportCode() {
    int spMajor = 0, spMinor = 0;
    // The result is ignored: on failure spMajor stays 0, which for class 6 selects the codes for
    // service packs below 3.
    GetServicePack(spMajor, spMinor);
    return OsReportCodeFor(GetOsClass(), IsNative64() == 2, spMajor);
}

bool IsWow64Process32() {
#if defined(_WIN64)
    return false;  // a 64-bit process is never redirected
#else
    BOOL wow = FALSE;
    auto fn = torva::GetProc<IsWow64ProcessFn>(Kernel32(), "IsWow64Process");
    // False when the export is absent or the call fails.
    return fn && fn(::GetCurrentProcess(), &wow) && wow;
#endif
}

namespace {

// The record is heap-allocated. A first nOsCode comes from the reported version: 5.1 gives 1, up
// to 6.2 or later giving 6. Anything below 5.1, or a failed query, leaves 0.
SystemInfo* BuildSystemInfo() {
    auto* info = new SystemInfo();
    OSVERSIONINFOEXW version;
    if (QueryVersion(version)) {
        info->dwMajor = version.dwMajorVersion;
        info->dwMinor = version.dwMinorVersion;
        info->dwBuild = version.dwBuildNumber;
        info->nSpMajor = version.wServicePackMajor;
        info->nSpMinor = version.wServicePackMinor;
        const DWORD major = version.dwMajorVersion, minor = version.dwMinorVersion;
        if (major == 5 && minor == 1)
            info->nOsCode = 1;
        else if (major == 5 && minor == 2)
            info->nOsCode = 2;
        else if (major == 6 && minor == 0)
            info->nOsCode = 3;
        else if (major == 6 && minor == 1)
            info->nOsCode = 4;
        else if (major > 6 || (major == 6 && minor > 1))
            info->nOsCode = 6;
    }
    // For an unknown system (0) or 6.2 and later (6), RtlGetVersion, which returns 0 on success,
    // overwrites the version numbers. nOsCode then becomes a SystemInfoOsCode value, while the
    // service pack fields keep the earlier readings.
    if (info->nOsCode == 0 || info->nOsCode == 6) {
        if (auto fn = torva::GetProc<RtlGetVersionFn>(Ntdll(), "RtlGetVersion")) {
            OSVERSIONINFOEXW real = {};
            real.dwOSVersionInfoSize = sizeof(real);
            if (fn(&real) == 0) {
                info->dwMajor = real.dwMajorVersion;
                info->dwMinor = real.dwMinorVersion;
                info->dwBuild = real.dwBuildNumber;
                info->nOsCode =
                    SystemInfoOsCode(real.dwMajorVersion, real.dwMinorVersion, real.dwBuildNumber);
            }
        }
    }
    SYSTEM_INFO system = {};
    // Without the native call, GetSystemInfo gives the process's own view of the processor.
    if (!NativeSystemInfo(system))
        ::GetSystemInfo(&system);
    info->nArch = ArchitectureCode(system.wProcessorArchitecture);
    info->dwProcessors = system.dwNumberOfProcessors;
    BOOL wow = FALSE;
    // bWow64 stays false when the export is absent.
    if (auto fn = torva::GetProc<IsWow64ProcessFn>(Kernel32(), "IsWow64Process"))
        info->bWow64 = fn(::GetCurrentProcess(), &wow) && wow;
    // Only codes 1004 to 1007 pass this test, since 9999 is excluded. The native machine then
    // overrides both fields: 332 clears bWow64 and sets nArch 0, while 512, 34404 and 43620 set
    // bWow64 with nArch 2, 1 and 4. Any other value keeps the earlier readings.
    if (info->nOsCode >= 1004 && info->nOsCode < 9999) {
        USHORT processMachine = 0, nativeMachine = 0;
        auto fn = torva::GetProc<IsWow64Process2Fn>(Kernel32(), "IsWow64Process2");
        if (fn && fn(::GetCurrentProcess(), &processMachine, &nativeMachine)) {
            switch (nativeMachine) {
                case 332:
                    info->bWow64 = false;
                    info->nArch = 0;
                    break;
                case 512:
                    info->bWow64 = true;
                    info->nArch = 2;
                    break;
                case 34404:
                    info->bWow64 = true;
                    info->nArch = 1;
                    break;
                case 43620:
                    info->bWow64 = true;
                    info->nArch = 4;
                    break;
                default:
                    break;
            }
        }
    }
    return info;
}

}  // namespace

const SystemInfo& GetSystemInfo() {
    // Published once with a compare-and-swap; the loser of a race deletes its copy.
    // The winner lives until process exit.
    static std::atomic<SystemInfo*> instance{nullptr};
    SystemInfo* current = instance.load(std::memory_order_acquire);
    if (current)
        return *current;
    SystemInfo* fresh = BuildSystemInfo();
    // On a lost race the exchange loads the winner's pointer into current, so returning *current
    // hands back the published record.
    if (instance.compare_exchange_strong(current, fresh, std::memory_order_acq_rel))
        return *fresh;
    delete fresh;
    return *current;
}
