#pragma once
// The target file of DownloadFile, with the progress callback of the transfer.

#include <windows.h>

#include <string>

#include "base/UniqueAny.h"
#include "net/IDownloadCallback.h"
#include "net/IKVipWebFile.h"

class CDownloadFile : public IKVipWebFile {
public:
    CDownloadFile(const std::wstring& path, IDownloadCallback* callback);
    ~CDownloadFile() override;

    int Open() override;
    int Seek(long long offset) override;
    int Write(const void* bytes, size_t count) override;
    int Close() override;
    int Progress(double fraction) override;

    void SetTotalSize(int totalSize) { m_nTotalSize = totalSize; }
    long long BytesWritten() const { return m_nBytesWritten; }

    // Creates every missing folder of `path` (each prefix ending in a backslash,
    // after the drive's own); 0 or the system error.
    static DWORD CreateParentFolders(const std::wstring& path);
    // Folders, then a new empty file for reading and writing that others may read.
    static torva::unique_hfile CreateTarget(const std::wstring& path, DWORD* error);

private:
    int m_nTotalSize = 0;            // from the header probe, 0 when unknown
    IDownloadCallback* m_pCallback;  // not owned, may be null
    std::wstring m_strPath;
    torva::unique_hfile m_hFile;
    long long m_nBytesWritten = 0;
};
