#include "install/KPacketRunCopy.h"

#include <memory>

#include "base/KMD5.h"
#include "base/ProtectedFolder.h"

namespace {

constexpr DWORD kCopyChunk = 256 * 1024;
constexpr wchar_t kRunFolderPrefix[] = L"pkt";

std::wstring FileNamePart(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The folder as the system resolves it, links included.
std::wstring FinalFolderPath(const std::wstring& folder) {
    torva::unique_hfile handle(::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                             nullptr));
    return handle ? torva::FinalPathOf(handle.get()) : std::wstring();
}

// Later, by name: only ever used inside a run folder, which is not the user's.
void DeleteAtReboot(const std::wstring& path) {
    if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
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
    return torva::MakeProtectedFolderSecurity();
}

KPacketRunCopy::~KPacketRunCopy() {
    Remove();
}

bool KPacketRunCopy::OpenSource(const std::wstring& source, const std::wstring& deletableFolder) {
    const bool deletable = torva::IsInsideFolder(source, deletableFolder);
    // Writers and deleters are kept out while the bytes are read and until the
    // run is over. A deletable packet is opened as itself, never through a link.
    m_hSource.reset(::CreateFileW(
        source.c_str(), GENERIC_READ | (deletable ? DELETE : 0), FILE_SHARE_READ, nullptr,
        OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | (deletable ? FILE_FLAG_OPEN_REPARSE_POINT : 0),
        nullptr));
    if (!m_hSource) {
        m_dwError = ::GetLastError();
        return false;
    }
    if (deletable) {
        // The name said so; the handle must say so too.
        const std::wstring folder = FinalFolderPath(deletableFolder);
        m_bMayDeleteSource = torva::IsPlainSingleLinkFile(m_hSource.get()) && !folder.empty() &&
                             torva::IsInsideFolder(torva::FinalPathOf(m_hSource.get()), folder);
    }
    return true;
}

bool KPacketRunCopy::CopyFrom(HANDLE in, const std::wstring& target) {
    {
        torva::unique_hfile out(::CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!out) {
            m_dwError = ::GetLastError();
            return false;
        }
        m_strPath = target;
        KMD5 md5;
        md5.Start();
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[kCopyChunk]);
        for (;;) {
            DWORD read = 0;
            if (!::ReadFile(in, buffer.get(), kCopyChunk, &read, nullptr)) {
                m_dwError = ::GetLastError();
                return false;
            }
            if (read == 0)
                break;
            md5.Update(buffer.get(), read);
            if (!WriteAll(out.get(), buffer.get(), read)) {
                m_dwError = ::GetLastError();
                return false;
            }
        }
        m_strMd5 = KMD5::ToUpperHex(md5.Finish());
    }
    // Writing is over: the copy is held for reading only (a program image
    // cannot start from a file open for writing), and nobody may write or
    // delete it until the run has ended. The run folder is not the user's, so
    // reopening by name here meets the same file.
    // No DELETE access here: a packet that reads itself with read sharing only
    // must still be able to open its own file.
    m_hCopy.reset(::CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!m_hCopy) {
        m_dwError = ::GetLastError();
        m_strMd5.clear();
        return false;
    }
    return true;
}

bool KPacketRunCopy::Make(const std::wstring& source, const std::wstring& deletableFolder) {
    Remove();
    m_dwError = ERROR_SUCCESS;
    const std::wstring name = FileNamePart(source);
    if (name.empty()) {
        m_dwError = ERROR_INVALID_NAME;
        return false;
    }
    if (!OpenSource(source, deletableFolder))
        return false;
    m_strFolder = torva::CreateFreshProtectedFolder(torva::SystemTempFolder(), kRunFolderPrefix);
    if (m_strFolder.empty()) {
        m_dwError = ::GetLastError();
        Remove();
        return false;
    }
    if (!CopyFrom(m_hSource.get(), m_strFolder + L"\\" + name)) {
        const DWORD error = m_dwError;
        Remove();
        m_dwError = error;
        return false;
    }
    return true;
}

bool KPacketRunCopy::DeleteSource() {
    if (!m_hSource || !m_bMayDeleteSource)
        return false;
    if (!torva::DeleteThroughHandle(m_hSource.get()))
        return false;
    m_bMayDeleteSource = false;
    m_hSource.reset();  // the classic disposition takes effect here
    return true;
}

void KPacketRunCopy::Remove() {
    m_hCopy.reset();
    if (!m_strPath.empty()) {
        // In the run folder, which is not the user's: the copy is opened as
        // itself and deleted through that handle.
        torva::unique_hfile copy(::CreateFileW(
            m_strPath.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!copy || !torva::DeleteThroughHandle(copy.get())) {
            copy.reset();
            DeleteAtReboot(m_strPath);  // still running
        }
    }
    if (!m_strFolder.empty() && !::RemoveDirectoryW(m_strFolder.c_str()))
        DeleteAtReboot(m_strFolder);
    m_hSource.reset();
    m_bMayDeleteSource = false;
    m_strPath.clear();
    m_strFolder.clear();
    m_strMd5.clear();
}
