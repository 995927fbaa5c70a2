/*
 * Makes and removes directory links. LinkFolder first tries an NTFS junction by writing a
 * mount-point reparse buffer. If that fails under Wine, it translates both paths to host paths,
 * runs the host's ln -s and polls until the link appears. RemoveFolderLink follows the same order
 * with RemoveDirectoryW, then the host's rm -f. Host programs report neither their end nor their
 * exit code, so the bounded polling in WaitForPath is what decides success.
 */
#include "FolderLink.h"

#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <vector>

#include "base/StringConv.h"
#include "base/SystemLibrary.h"
#include "base/UniqueAny.h"

namespace {

// The mount-point form of REPARSE_DATA_BUFFER (the SDK keeps it in a driver header).
struct MountPointReparseBuffer {
    ULONG ReparseTag;
    USHORT ReparseDataLength;
    USHORT Reserved;
    USHORT SubstituteNameOffset;
    USHORT SubstituteNameLength;
    USHORT PrintNameOffset;
    USHORT PrintNameLength;
    WCHAR PathBuffer[1];
};

// ReparseDataLength counts only the bytes after these 8 header bytes, so the size passed to
// FSCTL_SET_REPARSE_POINT adds them back.
constexpr size_t kReparseHeaderBytes = 8;  // tag, data length, reserved
constexpr DWORD kHostProgramWaitMs = 30000;
constexpr DWORD kPollMs = 20;

bool MakeJunction(const std::wstring& link, const std::wstring& target) {
    // The link starts as an empty directory, because a mount-point reparse point is set on an
    // existing empty directory.
    if (!::CreateDirectoryW(link.c_str(), nullptr))
        return false;
    torva::unique_hfile folder(
        ::CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    const std::wstring substitute = L"\\??\\" + target;
    const USHORT nameBytes = static_cast<USHORT>(substitute.size() * sizeof(wchar_t));
    // The vector is zero-filled, so SubstituteNameOffset, Reserved, the empty print name's length
    // and both terminators stay zero without being set.
    std::vector<char> buffer(sizeof(MountPointReparseBuffer) + nameBytes + 2 * sizeof(wchar_t));
    auto* data = reinterpret_cast<MountPointReparseBuffer*>(buffer.data());
    data->ReparseTag = IO_REPARSE_TAG_MOUNT_POINT;
    data->SubstituteNameLength = nameBytes;
    data->PrintNameOffset = static_cast<USHORT>(nameBytes + sizeof(wchar_t));
    std::memcpy(data->PathBuffer, substitute.c_str(), nameBytes);
    // Four name fields, both names and their terminators.
    data->ReparseDataLength =
        static_cast<USHORT>(4 * sizeof(USHORT) + nameBytes + 2 * sizeof(wchar_t));
    DWORD returned = 0;
    if (folder &&
        ::DeviceIoControl(folder.get(), FSCTL_SET_REPARSE_POINT, data,
                          static_cast<DWORD>(kReparseHeaderBytes + data->ReparseDataLength),
                          nullptr, 0, &returned, nullptr))
        return true;
    // The handle is closed before RemoveDirectoryW so the directory can be deleted. The link name
    // is then free again for the Wine route in LinkFolder.
    folder.reset();
    ::RemoveDirectoryW(link.c_str());
    return false;
}

using UnixFileNameFn = char*(CDECL*)(LPCWSTR);

std::string UnixPath(const std::wstring& path) {
    // wine_get_unix_file_name is looked up in kernel32; when it is absent, the result is an empty
    // string. Its returned buffer is freed from the process heap.
    auto toUnix = torva::GetProc<UnixFileNameFn>(::GetModuleHandleW(L"kernel32.dll"),
                                                 "wine_get_unix_file_name");
    if (!toUnix)
        return std::string();
    char* unix = toUnix(path.c_str());
    if (!unix)
        return std::string();
    std::string out(unix);
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return out;
}

// Wine starts host programs through CreateProcessW, but neither their end nor
// their exit code comes back: callers wait for the result on disk.
// `program` is the host path ("/bin/ln"); Wine finds it on drive Z:.
void RunHostProgram(const std::wstring& program, const std::wstring& arguments) {
    // The image is the same host file seen through drive Z:, for example /bin/ln becomes
    // Z:\bin\ln.
    std::wstring commandLine = program + L" " + arguments;
    std::wstring image = L"Z:" + program;
    for (wchar_t& c : image)
        if (c == L'/')
            c = L'\\';
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessW(image.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &si, &pi))
        return;
    // The handles are only closed, never waited on, since the host program's end is not reported.
    torva::unique_process process(pi.hProcess);
    torva::unique_thread thread(pi.hThread);
}

// Polls (bounded) until the path exists or, with `present` false, is gone.
bool WaitForPath(const std::wstring& path, bool present) {
    // At most 1500 sleeps of 20 ms, with one last check at 30000 ms before giving up.
    for (DWORD waited = 0;; waited += kPollMs) {
        if ((::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) == present)
            return true;
        if (waited >= kHostProgramWaitMs)
            return false;
        ::Sleep(kPollMs);
    }
}

std::wstring Quoted(const std::string& unixPath) {
    // Quoting keeps a host path with spaces as one argument to ln or rm.
    return L"\"" + torva::Utf8ToWide(unixPath) + L"\"";
}

}  // namespace

bool RunningUnderWine() {
    // ntdll exports wine_get_version only under Wine.
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

bool LinkFolder(const std::wstring& link, const std::wstring& target) {
    // A failed junction attempt removes its directory again, so the link name does not exist when
    // ln -s runs.
    if (MakeJunction(link, target))
        return true;
    if (!RunningUnderWine())
        return false;
    const std::string unixLink = UnixPath(link);
    const std::string unixTarget = UnixPath(target);
    if (unixLink.empty() || unixTarget.empty())
        return false;
    RunHostProgram(L"/bin/ln", L"-s " + Quoted(unixTarget) + L" " + Quoted(unixLink));
    return WaitForPath(link, true);
}

bool RemoveFolderLink(const std::wstring& link) {
    if (::RemoveDirectoryW(link.c_str()))
        return true;
    if (!RunningUnderWine())
        return false;
    const std::string unixLink = UnixPath(link);
    if (unixLink.empty())
        return false;
    RunHostProgram(L"/bin/rm", L"-f " + Quoted(unixLink));
    return WaitForPath(link, false);
}
