#include "install/KPacketRunCopy.h"

#include <windows.h>
#include <objbase.h>
#include <sddl.h>

#include <memory>

#include "base/KMD5.h"
#include "base/UniqueAny.h"

namespace {

// Administrators and the system: full control; everyone: read and execute.
// "P" keeps the parent's entries out; OICI hands the entries to the copy.
constexpr wchar_t kRunFolderSddl[] = L"D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;FRFX;;;WD)";
constexpr DWORD kCopyChunk = 256 * 1024;
constexpr int kFolderAttempts = 8;  // fresh names tried before giving up

// The system's own temporary folder: no part of its path belongs to the
// desktop user, unlike the user's temporary folder, so no link on the way to
// the copy can be re-pointed by that user.
std::wstring RunFolderParent() {
    wchar_t windows[MAX_PATH] = {};
    const UINT length = ::GetSystemWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::wstring();
    std::wstring parent(windows, length);
    if (parent.back() != L'\\')
        parent += L'\\';
    return parent + L"Temp";
}

std::wstring FreshName() {
    GUID guid = {};
    if (FAILED(::CoCreateGuid(&guid)))
        return std::wstring();
    wchar_t text[40] = {};  // "{...}" of 38 characters and the NUL
    if (::StringFromGUID2(guid, text, static_cast<int>(sizeof(text) / sizeof(text[0]))) == 0)
        return std::wstring();
    return std::wstring(L"pkt") + text;
}

std::wstring FileNamePart(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Now, or at the next reboot when the object is still in use.
void DeleteNowOrAtReboot(const std::wstring& path, bool folder) {
    const BOOL deleted = folder ? ::RemoveDirectoryW(path.c_str()) : ::DeleteFileW(path.c_str());
    if (!deleted && ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        ::MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

bool WriteAll(HANDLE file, const uint8_t* data, DWORD size) {
    while (size > 0) {
        DWORD written = 0;
        if (!::WriteFile(file, data, size, &written, nullptr) || written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

}  // namespace

torva::unique_hlocal MakeRunFolderSecurity() {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(kRunFolderSddl, SDDL_REVISION_1,
                                                                &descriptor, nullptr))
        return torva::unique_hlocal();
    return torva::unique_hlocal(descriptor);
}

KPacketRunCopy::~KPacketRunCopy() {
    Remove();
}

bool KPacketRunCopy::MakeFolder() {
    const std::wstring parent = RunFolderParent();
    torva::unique_hlocal security = MakeRunFolderSecurity();
    if (parent.empty() || !security)
        return false;
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), security.get(), FALSE};
    for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
        const std::wstring name = FreshName();
        if (name.empty())
            return false;
        const std::wstring folder = parent + L"\\" + name;
        // Never an existing folder (or a link planted under the name): only
        // one that this call creates carries the security above.
        if (::CreateDirectoryW(folder.c_str(), &attributes)) {
            m_strFolder = folder;
            return true;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return false;
}

bool KPacketRunCopy::Make(const std::wstring& source) {
    Remove();
    const std::wstring name = FileNamePart(source);
    if (name.empty())
        return false;
    // Writers and deleters are kept out while the bytes are read.
    torva::unique_hfile in(::CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!in || !MakeFolder())
        return false;

    const std::wstring target = m_strFolder + L"\\" + name;
    torva::unique_hfile out(::CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) {
        Remove();
        return false;
    }
    m_strPath = target;

    KMD5 md5;
    md5.Start();
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kCopyChunk]);
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(in.get(), buffer.get(), kCopyChunk, &read, nullptr))
            break;
        if (read == 0) {
            m_strMd5 = KMD5::ToUpperHex(md5.Finish());
            break;
        }
        md5.Update(buffer.get(), read);
        if (!WriteAll(out.get(), buffer.get(), read))
            break;
    }
    out.reset();
    if (m_strMd5.empty()) {
        Remove();
        return false;
    }
    return true;
}

void KPacketRunCopy::Remove() {
    if (!m_strPath.empty())
        DeleteNowOrAtReboot(m_strPath, false);
    if (!m_strFolder.empty())
        DeleteNowOrAtReboot(m_strFolder, true);
    m_strPath.clear();
    m_strFolder.clear();
    m_strMd5.clear();
}
