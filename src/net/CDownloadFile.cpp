/*
 * Writes a download into the file at its path and passes progress to the caller's callback. Open
 * creates the missing folders and a fresh empty file, Write appends the bytes in pieces and counts
 * them, Seek moves the position, and Close cuts the file at the current position and closes it.
 * Write and Seek return ERROR_INVALID_HANDLE until Open succeeds.
 */
#include "net/CDownloadFile.h"

CDownloadFile::CDownloadFile(const std::wstring& path, IDownloadCallback* callback)
    : m_pCallback(callback), m_strPath(path) {}

CDownloadFile::~CDownloadFile() {
    Close();
}

DWORD CDownloadFile::CreateParentFolders(const std::wstring& path) {
    // Start after the drive's own backslash ("C:\") or a UNC server and share.
    size_t pos = 0;
    // Traced: "C:\a\b\f.bin" starts at 3 and creates "C:\a\" and then "C:\a\b\"; "\\srv\share\d\f"
    // starts after "\\srv\share\", so only "\\srv\share\d\" is made.
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') {
        pos = 3;
    } else if (path.compare(0, 2, L"\\\\") == 0) {
        pos = path.find(L'\\', 2);
        pos = pos == std::wstring::npos ? path.size() : path.find(L'\\', pos + 1);
        pos = pos == std::wstring::npos ? path.size() : pos + 1;
    }
    for (; pos < path.size(); ++pos) {
        if (path[pos] != L'\\')
            continue;
        const std::wstring folder = path.substr(0, pos + 1);
        // An existing prefix is skipped, and ERROR_ALREADY_EXISTS is tolerated for a folder that
        // appears between the check and the creation.
        if (::GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES)
            continue;
        if (!::CreateDirectoryW(folder.c_str(), nullptr)) {
            const DWORD error = ::GetLastError();
            if (error != ERROR_ALREADY_EXISTS)
                return error;
        }
    }
    return ERROR_SUCCESS;
}

torva::unique_hfile CDownloadFile::CreateTarget(const std::wstring& path, DWORD* error) {
    *error = CreateParentFolders(path);
    if (*error != ERROR_SUCCESS)
        return torva::unique_hfile();
    torva::unique_hfile file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
    *error = file ? ERROR_SUCCESS : ::GetLastError();
    return file;
}

int CDownloadFile::Open() {
    // The old handle is closed first; CREATE_ALWAYS then truncates, so a repeated Open starts an
    // empty file with a count of 0.
    m_hFile.reset();
    m_nBytesWritten = 0;
    DWORD error = ERROR_SUCCESS;
    m_hFile = CreateTarget(m_strPath, &error);
    return static_cast<int>(error);
}

int CDownloadFile::Seek(long long offset) {
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    if (!m_hFile || !::SetFilePointerEx(m_hFile.get(), distance, nullptr, FILE_BEGIN))
        return m_hFile ? static_cast<int>(::GetLastError()) : ERROR_INVALID_HANDLE;
    return 0;
}

int CDownloadFile::Write(const void* bytes, size_t count) {
    if (!m_hFile)
        return ERROR_INVALID_HANDLE;
    const char* data = static_cast<const char*>(bytes);
    while (count > 0) {
        // WriteFile takes a DWORD count, so a larger buffer goes in pieces of at most 0x40000000
        // bytes; a write of zero bytes would loop forever and is reported as ERROR_WRITE_FAULT
        // instead.
        const DWORD piece = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
        DWORD written = 0;
        if (!::WriteFile(m_hFile.get(), data, piece, &written, nullptr))
            return static_cast<int>(::GetLastError());
        if (written == 0)
            return ERROR_WRITE_FAULT;
        m_nBytesWritten += written;
        data += written;
        count -= written;
    }
    return 0;
}

int CDownloadFile::Close() {
    // Bytes beyond the current position, left after a backward Seek, are cut off.
    if (m_hFile)
        ::SetEndOfFile(m_hFile.get());
    m_hFile.reset();
    return 0;
}

int CDownloadFile::Progress(double fraction) {
    return m_pCallback ? m_pCallback->OnProgress(m_nTotalSize, fraction, 0) : 0;
}
