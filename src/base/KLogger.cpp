#include "base/KLogger.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "base/ProtectedFolder.h"
#include "base/StringConv.h"

namespace {

std::atomic<KLogger::LocalTimeSource> g_timeSource{nullptr};
std::atomic<KLogger::BatchTriedHook> g_batchTried{nullptr};

class CsLock {
public:
    explicit CsLock(CRITICAL_SECTION& cs) : m_cs(cs) { ::EnterCriticalSection(&m_cs); }
    ~CsLock() { ::LeaveCriticalSection(&m_cs); }
    CsLock(const CsLock&) = delete;
    CsLock& operator=(const CsLock&) = delete;

private:
    CRITICAL_SECTION& m_cs;
};

void ReadLocalTime(SYSTEMTIME* time) {
    if (KLogger::LocalTimeSource source = g_timeSource.load(std::memory_order_acquire))
        source(time);
    else
        ::GetLocalTime(time);
}

}  // namespace

KLogger& KLogger::Instance() {
    // Never destroyed: lines may still be logged while static objects go away.
    static KLogger* instance = new KLogger();
    return *instance;
}

KLogger::KLogger() {
    ::InitializeCriticalSection(&m_lock);
}

KLogger::~KLogger() {
    Stop();
    ::DeleteCriticalSection(&m_lock);
}

std::wstring KLogger::EnableEventName(DWORD processId) {
    return torva::FormatText(L"Global\\2C8E4A6F-7D31-4b95-9E02-B5F61A3D7C48-%d",
                             static_cast<int>(processId));
}

std::string KLogger::FormatPrefix(const SYSTEMTIME& time) {
    char prefix[64];
    snprintf(prefix, sizeof(prefix), "%d-%d-%d %02d:%02d:%02d %03d  ", time.wYear, time.wMonth,
             time.wDay, time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
    return prefix;
}

KLogger::OpenResult KLogger::OpenChecked(const std::wstring& path, torva::unique_hfile& file,
                                         torva::unique_hfile& folder) {
    file.reset();
    folder.reset();
    const size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos || slash + 1 >= path.size())
        return OpenResult::kUnsafe;
    const std::wstring folderPath = torva::LongPathOf(path.substr(0, slash));
    const std::wstring name = path.substr(slash + 1);

    // Without delete sharing nobody renames the folder away while it is held.
    torva::unique_hfile dir(
        ::CreateFileW(folderPath.c_str(),
                      FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!dir)
        return ::GetLastError() == ERROR_SHARING_VIOLATION ? OpenResult::kBusy
                                                           : OpenResult::kUnsafe;
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!::GetFileInformationByHandle(dir.get(), &info) ||
        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return OpenResult::kUnsafe;
    const std::wstring finalFolder = torva::FinalPathOf(dir.get());
    if (finalFolder.empty() ||
        ::CompareStringOrdinal(finalFolder.c_str(), -1, folderPath.c_str(), -1, TRUE) != CSTR_EQUAL)
        return OpenResult::kUnsafe;

    // Opened as itself, never through a link; readers may look in meanwhile.
    torva::unique_hfile log(
        ::CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | DELETE | SYNCHRONIZE,
                      FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!log)
        return ::GetLastError() == ERROR_SHARING_VIOLATION ? OpenResult::kBusy
                                                           : OpenResult::kUnsafe;
    const std::wstring finalFile = torva::FinalPathOf(log.get());
    if (!torva::IsPlainSingleLinkFile(log.get()) ||
        ::CompareStringOrdinal(finalFile.c_str(), -1, (finalFolder + L"\\" + name).c_str(), -1,
                               TRUE) != CSTR_EQUAL)
        return OpenResult::kUnsafe;
    file = std::move(log);
    folder = std::move(dir);
    return OpenResult::kOpened;
}

bool KLogger::OpenLog() {
    std::wstring path = Path();
    OpenResult result = OpenChecked(path, m_hFile, m_hFolder);
    if (result == OpenResult::kUnsafe) {
        // The given folder can be pointed elsewhere: the lines go to a folder
        // of this process's own choosing instead, under the same name.
        const std::wstring& root = torva::ProtectedRoot();
        const size_t slash = path.rfind(L'\\');
        if (root.empty() || slash == std::wstring::npos)
            return false;
        path = root + path.substr(slash);
        {
            CsLock lock(m_lock);
            m_strPath = path;
        }
        result = OpenChecked(path, m_hFile, m_hFolder);
    }
    if (result != OpenResult::kOpened)
        return false;
    RollOverOpenLog();
    return static_cast<bool>(m_hFile);
}

void KLogger::RollOverOpenLog() {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(m_hFile.get(), &size) || size.QuadPart < kRollOverSize)
        return;
    const std::wstring path = Path();
    const std::wstring name = path.substr(path.rfind(L'\\') + 1);
    // An older backup may be read-only, which would refuse the replacement:
    // cleared through a handle of its own, and only on a plain file (the
    // attributes of a second name are those of the file it names).
    {
        torva::unique_hfile backup(
            ::CreateFileW((path + L"0").c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        FILE_BASIC_INFO basic = {};
        if (backup && torva::IsPlainSingleLinkFile(backup.get()) &&
            ::GetFileInformationByHandleEx(backup.get(), FileBasicInfo, &basic, sizeof(basic))) {
            basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
            ::SetFileInformationByHandle(backup.get(), FileBasicInfo, &basic, sizeof(basic));
        }
    }
    // Renamed within its own folder through its handle; an older backup of
    // that name is replaced (only its name goes, whatever it links to).
    if (!torva::RenameInFolderThroughHandle(m_hFile.get(), m_hFolder.get(), name + L"0"))
        return;
    m_hFile.reset();
    m_hFolder.reset();
    OpenChecked(path, m_hFile, m_hFolder);
}

std::wstring KLogger::Path() const {
    CsLock lock(m_lock);
    return m_strPath;
}

void KLogger::SetLocalTimeForTest(LocalTimeSource source) {
    g_timeSource.store(source, std::memory_order_release);
}

void KLogger::SetBatchTriedForTest(BatchTriedHook hook) {
    g_batchTried.store(hook, std::memory_order_release);
}

int KLogger::Start(const std::wstring& path) {
    if (m_bStarted)
        return 1;
    {
        CsLock lock(m_lock);
        m_strPath = path;
    }
    // Opened here, once; a file held by another program now is tried again by
    // the writer when lines come.
    OpenLog();

    // The enable event outlives Stop, so a restart finds it already open.
    if (!m_hEnable) {
        m_hEnable.reset(
            ::CreateEventW(nullptr, TRUE, TRUE, EnableEventName(::GetCurrentProcessId()).c_str()));
        m_hEnableView.store(m_hEnable.get(), std::memory_order_release);
    }
    torva::unique_event wake(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!m_hEnable || !wake)
        return 0;

    {
        CsLock lock(m_lock);
        m_queue.clear();
        m_hWake = std::move(wake);
    }
    m_bStop = false;
    m_hThread.reset(::CreateThread(nullptr, 0, &KLogger::WriterThread, this, 0, nullptr));
    if (!m_hThread)
        return 0;
    {
        CsLock lock(m_lock);
        m_bAccepting = true;
    }
    m_bStarted = true;
    return 1;
}

int KLogger::Line(const char* format, va_list args) {
    const HANDLE enable = m_hEnableView.load(std::memory_order_acquire);
    if (!enable || ::WaitForSingleObject(enable, 0) != WAIT_OBJECT_0)
        return 0;

    char message[kMessageBufferSize];
    message[0] = '\0';
    int formatted = vsnprintf(message, sizeof(message), format, args);
    message[kMessageBufferSize - 1] = '\0';
    // Some runtimes answer -1 for a cut message instead of the full length.
    if (formatted < 0)
        formatted = static_cast<int>(strlen(message));
    // A longer message keeps its first 499 bytes.
    const int length = formatted < kMessageBufferSize ? formatted : kMessageBufferSize - 1;

    SYSTEMTIME now{};
    ReadLocalTime(&now);
    std::string line = FormatPrefix(now);
    line.append(message, static_cast<size_t>(length));

    CsLock lock(m_lock);
    if (!m_bAccepting)
        return 0;
    m_queue.push_back(std::move(line));
    ::SetEvent(m_hWake.get());
    return length;
}

void KLogger::Stop() {
    if (!m_bStarted)
        return;
    {
        CsLock lock(m_lock);
        m_bAccepting = false;
        m_bStop = true;
        ::SetEvent(m_hWake.get());
    }
    if (::WaitForSingleObject(m_hThread.get(), kStopWaitMs) != WAIT_OBJECT_0)
        ::TerminateThread(m_hThread.get(), 0);
    m_hThread.reset();
    m_hFile.reset();
    m_hFolder.reset();
    {
        CsLock lock(m_lock);
        m_hWake.reset();
    }
    m_bStarted = false;
}

DWORD WINAPI KLogger::WriterThread(void* self) {
    static_cast<KLogger*>(self)->WriterLoop();
    return 0;
}

void KLogger::WriterLoop() {
    ::WaitForSingleObject(m_hWake.get(), INFINITE);
    // Lines whose file could not be opened; they keep their place before newer ones.
    std::deque<std::string> deferred;
    for (;;) {
        std::deque<std::string> batch;
        {
            CsLock lock(m_lock);
            batch.swap(m_queue);
            ::ResetEvent(m_hWake.get());
        }
        if (!deferred.empty()) {
            deferred.insert(deferred.end(), std::make_move_iterator(batch.begin()),
                            std::make_move_iterator(batch.end()));
            batch.swap(deferred);
            deferred.clear();
        }
        if (batch.empty()) {
            if (m_bStop)
                return;
            ::WaitForSingleObject(m_hWake.get(), INFINITE);
            continue;
        }
        const bool bWritten = WriteBatch(batch);
        BatchTriedHook hook = g_batchTried.load(std::memory_order_acquire);
        if (bWritten) {
            if (hook)
                hook(true);
            continue;
        }
        if (m_bStop)
            return;  // still locked at stop time: the batch is lost
        deferred.swap(batch);
        if (hook)
            hook(false);  // deferred, waiting for the next line or the stop
        ::WaitForSingleObject(m_hWake.get(), INFINITE);
    }
}

bool KLogger::WriteBatch(const std::deque<std::string>& batch) {
    if (!m_hFile && !OpenLog())
        return false;
    std::string bytes;
    for (const std::string& line : batch) {
        bytes += line;
        bytes += "\r\n";
    }
    DWORD written = 0;
    ::WriteFile(m_hFile.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return true;
}
