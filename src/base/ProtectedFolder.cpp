/*
 * Creates and checks folders under the Windows Temp folder whose fixed security gives
 * administrators and SYSTEM full access and everyone read and execute. The process root is chosen
 * once under a mutex: the fixed name is used when it can be created or its existing owner is
 * privileged, else a fresh GUID-named folder. The handle-based helpers resolve a held handle's
 * real path, test containment, delete, rename within a held folder, and test for a plain
 * single-link file.
 */
#include "base/ProtectedFolder.h"

#include <aclapi.h>
#include <objbase.h>
#include <sddl.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace torva {
namespace {

// "O:BA" pins the owner; "P" keeps the parent's entries out; OICI hands the
// entries to everything created inside.
constexpr wchar_t kProtectedSddl[] = L"O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;FRFX;;;WD)";
constexpr wchar_t kRootName[] = L"TVPDF_Setup";
constexpr int kFreshAttempts = 8;  // fresh names tried before giving up

// Values of the disposition flags from the Windows 10 headers; the targets
// build against older ones.
constexpr FILE_INFO_BY_HANDLE_CLASS kFileDispositionInfoEx =
    static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr DWORD kDispositionDelete = 0x1;
constexpr DWORD kDispositionPosixSemantics = 0x2;
struct DispositionInfoEx {
    DWORD Flags;
};

// g_rootChosen becomes true only with a non-empty root, so a failed choice is retried on the next
// call.
std::mutex g_rootLock;
std::wstring g_root;
bool g_rootChosen = false;

// Returns empty when either the GUID or its text form fails, and callers treat empty as failure.
std::wstring Guid() {
    GUID guid = {};
    if (FAILED(::CoCreateGuid(&guid)))
        return std::wstring();
    wchar_t text[40] = {};  // "{...}" of 38 characters and the NUL
    if (::StringFromGUID2(guid, text, static_cast<int>(sizeof(text) / sizeof(text[0]))) == 0)
        return std::wstring();
    return text;
}

// A null owner is never privileged.
bool IsPrivilegedOwner(PSID owner) {
    return owner && (::IsWellKnownSid(owner, WinBuiltinAdministratorsSid) ||
                     ::IsWellKnownSid(owner, WinLocalSystemSid));
}

// An existing folder, judged through a handle that does not follow a link.
bool IsAcceptableExistingFolder(const std::wstring& path) {
    // Backup semantics lets a directory be opened, and open-reparse-point makes any link itself,
    // not its target, the thing examined.
    unique_hfile folder(::CreateFileW(
        path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!folder)
        return false;
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!::GetFileInformationByHandle(folder.get(), &info) ||
        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR raw = nullptr;
    if (::GetSecurityInfo(folder.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                          nullptr, nullptr, &raw) != ERROR_SUCCESS)
        return false;
    // owner points into the descriptor buffer, so the buffer is freed only after IsPrivilegedOwner
    // has read it.
    unique_hlocal descriptor(raw);
    return IsPrivilegedOwner(owner);
}

std::wstring ChooseRoot() {
    const std::wstring temp = SystemTempFolder();
    if (temp.empty())
        return std::wstring();
    const std::wstring fixed = temp + L"\\" + kRootName;
    if (CreateOrAcceptProtectedFolder(fixed))
        return fixed;
    // Someone else's folder took the name: this process uses one of its own.
    return CreateFreshProtectedFolder(temp, std::wstring(kRootName) + L"-");
}

// Splits on both separators: "C:\a\..\b" is true, while empty segments such as those from "\\" are
// not dot segments.
bool HasDotSegment(const std::wstring& path) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of(L"\\/", start);
        if (end == std::wstring::npos)
            end = path.size();
        const std::wstring segment = path.substr(start, end - start);
        if (segment == L"." || segment == L"..")
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

unique_hlocal MakeProtectedFolderSecurity() {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(kProtectedSddl, SDDL_REVISION_1,
                                                                &descriptor, nullptr))
        return unique_hlocal();
    return unique_hlocal(descriptor);
}

// The call returns the length without the NUL on success, or the size needed when the buffer is
// short. A length of MAX_PATH or more therefore means a truncated result.
std::wstring SystemTempFolder() {
    wchar_t windows[MAX_PATH] = {};
    const UINT length = ::GetSystemWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::wstring();
    return EnsureTempFolderIn(std::wstring(windows, length));
}

// "C:\Windows" gives "C:\Windows\Temp", and "C:\" gives "C:\Temp". A Temp folder that already
// exists is accepted as it stands.
std::wstring EnsureTempFolderIn(const std::wstring& windowsFolder) {
    if (windowsFolder.empty())
        return std::wstring();
    std::wstring temp = windowsFolder;
    if (temp.back() != L'\\')
        temp += L'\\';
    temp += L"Temp";
    // The Windows folder belongs to administrators: a missing Temp made here
    // inherits its security.
    if (!::CreateDirectoryW(temp.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return std::wstring();
    return temp;
}

// A newly created folder gets the protected descriptor. An existing one is accepted on ownership
// alone, through IsAcceptableExistingFolder, without reading its access list.
bool CreateOrAcceptProtectedFolder(const std::wstring& path) {
    unique_hlocal security = MakeProtectedFolderSecurity();
    if (!security)
        return false;
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), security.get(), FALSE};
    if (::CreateDirectoryW(path.c_str(), &attributes))
        return true;
    if (::GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    return IsAcceptableExistingFolder(path);
}

// Tries up to eight GUID names. A name collision moves on to the next; any other error, or a GUID
// failure, returns empty at once.
std::wstring CreateFreshProtectedFolder(const std::wstring& parent, const std::wstring& prefix) {
    unique_hlocal security = MakeProtectedFolderSecurity();
    if (parent.empty() || !security)
        return std::wstring();
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), security.get(), FALSE};
    for (int attempt = 0; attempt < kFreshAttempts; ++attempt) {
        const std::wstring name = Guid();
        if (name.empty())
            return std::wstring();
        const std::wstring folder = parent + L"\\" + prefix + name;
        // Never an existing folder (or a link planted under the name): only
        // one that this call creates carries the security above.
        if (::CreateDirectoryW(folder.c_str(), &attributes))
            return folder;
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            return std::wstring();
    }
    return std::wstring();
}

// The lock covers only the choice; the returned reference is to g_root itself.
const std::wstring& ProtectedRoot() {
    std::lock_guard<std::mutex> hold(g_rootLock);
    if (!g_rootChosen) {
        g_root = ChooseRoot();
        g_rootChosen = !g_root.empty();
    }
    return g_root;
}

void SetProtectedRootForTest(const std::wstring& path) {
    std::lock_guard<std::mutex> hold(g_rootLock);
    g_root = path;
    g_rootChosen = !path.empty();
}

// Strips the "\\?\" prefix: "\\?\C:\x" becomes "C:\x" and "\\?\UNC\srv\sh" becomes "\\srv\sh". A
// short buffer is regrown once to the reported size plus one.
std::wstring FinalPathOf(HANDLE handle) {
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length =
            ::GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return std::wstring();
        if (length < buffer.size()) {
            std::wstring path(buffer.data(), length);
            if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0)
                return L"\\\\" + path.substr(8);
            if (path.compare(0, 4, L"\\\\?\\") == 0)
                return path.substr(4);
            return path;
        }
        buffer.resize(length + 1);
    }
    return std::wstring();
}

// Any failure returns the input unchanged.
std::wstring LongPathOf(const std::wstring& path) {
    const DWORD length = ::GetLongPathNameW(path.c_str(), nullptr, 0);
    if (length == 0)
        return path;
    std::vector<wchar_t> buffer(length + 1);
    const DWORD written =
        ::GetLongPathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (written == 0 || written >= buffer.size())
        return path;
    return std::wstring(buffer.data(), written);
}

// Comparison is ordinal and case-insensitive. With folder "C:\R", "C:\r\x" is inside, but
// "C:\Rx\y" fails the separator test, and "C:\R" or "C:\R\" fail the length test. Any dot segment
// anywhere rejects the path.
bool IsInsideFolder(const std::wstring& path, const std::wstring& folder) {
    if (folder.empty() || path.size() <= folder.size() + 1 || HasDotSegment(path))
        return false;
    const wchar_t separator = path[folder.size()];
    if (separator != L'\\' && separator != L'/')
        return false;
    return ::CompareStringOrdinal(path.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                                  static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL;
}

// The POSIX-style disposition removes the name at once even while other handles stay open. The
// classic flag is the fallback when that class is refused.
bool DeleteThroughHandle(HANDLE file) {
    DispositionInfoEx posix = {kDispositionDelete | kDispositionPosixSemantics};
    if (::SetFileInformationByHandle(file, kFileDispositionInfoEx, &posix, sizeof(posix)))
        return true;
    FILE_DISPOSITION_INFO classic = {TRUE};
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &classic, sizeof(classic)) !=
           FALSE;
}

// Validation refuses empty names, separators, colons and dot names, so the target stays a direct
// child of the folder.
bool RenameInFolderThroughHandle(HANDLE file, HANDLE folder, const std::wstring& newName) {
    if (!folder || folder == INVALID_HANDLE_VALUE || newName.empty() ||
        newName.find_first_of(L"\\/:") != std::wstring::npos || newName == L"." || newName == L"..")
        return false;
    // The target is named from where the held folder really is; held without
    // delete sharing, that folder cannot be renamed or replaced meanwhile.
    const std::wstring where = FinalPathOf(folder);
    if (where.empty())
        return false;
    const std::wstring target =
        (where.compare(0, 2, L"\\\\") == 0 ? L"\\??\\UNC" + where.substr(1) : L"\\??\\" + where) +
        L"\\" + newName;
    // FileNameLength is in bytes without a terminating NUL. The structure already declares one
    // character of FileName, so the buffer has room to spare.
    const size_t nameBytes = target.size() * sizeof(wchar_t);
    std::vector<BYTE> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    // An existing file under the target name is replaced.
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, target.data(), nameBytes);
    return ::SetFileInformationByHandle(file, FileRenameInfo, info,
                                        static_cast<DWORD>(buffer.size())) != FALSE;
}

bool IsPlainSingleLinkFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!::GetFileInformationByHandle(file, &info))
        return false;
    // True only for a file that is neither a directory nor a reparse point and has exactly one
    // hard link.
    return !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) &&
           info.nNumberOfLinks == 1;
}

}  // namespace torva
