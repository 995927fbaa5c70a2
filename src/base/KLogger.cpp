#include "base/KLogger.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

std::atomic<KLogger::LocalTimeSource> g_timeSource{nullptr};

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

KLogger::KLogger() { ::InitializeCriticalSection(&m_lock); }

KLogger::~KLogger() {
    Stop();
    ::DeleteCriticalSection(&m_lock);
}

std::wstring KLogger::EnableEventName(DWORD processId) {
    wchar_t name[96];
    swprintf(name, sizeof(name) / sizeof(name[0]),
             L"Global\\2C8E4A6F-7D31-4b95-9E02-B5F61A3D7C48-%d", static_cast<int>(processId));
    return name;
}

std::string KLogger::FormatPrefix(const SYSTEMTIME& time) {
    char prefix[64];
    snprintf(prefix, sizeof(prefix), "%d-%d-%d %02d:%02d:%02d %03d  ", time.wYear, time.wMonth,
             time.wDay, time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
    return prefix;
}

void KLogger::RollOver(const std::wstring& path) {
    LARGE_INTEGER size{};
    {
        torva::unique_hfile file(::CreateFileW(path.c_str(), GENERIC_READ,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file || !::GetFileSizeEx(file.get(), &size)) return;
    }
    if (size.QuadPart < kRollOverSize) return;
    const std::wstring backup = path + L"0";
    ::SetFileAttributesW(backup.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(backup.c_str());
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::MoveFileW(path.c_str(), backup.c_str());
}

void KLogger::SetLocalTimeForTest(LocalTimeSource source) {
    g_timeSource.store(source, std::memory_order_release);
}

int KLogger::Start(const std::wstring& path) {
    if (m_bStarted) return 1;
    m_strPath = path;
    RollOver(m_strPath);

    // The enable event outlives Stop, so a restart finds it already open.
    if (!m_hEnable) {
        m_hEnable.reset(::CreateEventW(nullptr, TRUE, TRUE,
                                       EnableEventName(::GetCurrentProcessId()).c_str()));
        m_hEnableView.store(m_hEnable.get(), std::memory_order_release);
    }
    torva::unique_event wake(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!m_hEnable || !wake) return 0;

    {
        CsLock lock(m_lock);
        m_queue.clear();
        m_hWake = std::move(wake);
    }
    m_bStop = false;
    m_hThread.reset(::CreateThread(nullptr, 0, &KLogger::WriterThread, this, 0, nullptr));
    if (!m_hThread) return 0;
    {
        CsLock lock(m_lock);
        m_bAccepting = true;
    }
    m_bStarted = true;
    return 1;
}

int KLogger::Line(const char* format, va_list args) {
    const HANDLE enable = m_hEnableView.load(std::memory_order_acquire);
    if (!enable || ::WaitForSingleObject(enable, 0) != WAIT_OBJECT_0) return 0;

    char message[kMessageBufferSize];
    message[0] = '\0';
    int formatted = vsnprintf(message, sizeof(message), format, args);
    message[kMessageBufferSize - 1] = '\0';
    // Some runtimes answer -1 for a cut message instead of the full length.
    if (formatted < 0) formatted = static_cast<int>(strlen(message));
    // A longer message keeps its first 499 bytes.
    const int length = formatted < kMessageBufferSize ? formatted : kMessageBufferSize - 1;

    SYSTEMTIME now{};
    ReadLocalTime(&now);
    std::string line = FormatPrefix(now);
    line.append(message, static_cast<size_t>(length));

    CsLock lock(m_lock);
    if (!m_bAccepting) return 0;
    m_queue.push_back(std::move(line));
    ::SetEvent(m_hWake.get());
    return length;
}

void KLogger::Stop() {
    if (!m_bStarted) return;
    {
        CsLock lock(m_lock);
        m_bAccepting = false;
        m_bStop = true;
        ::SetEvent(m_hWake.get());
    }
    if (::WaitForSingleObject(m_hThread.get(), kStopWaitMs) != WAIT_OBJECT_0)
        ::TerminateThread(m_hThread.get(), 0);
    m_hThread.reset();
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
            if (m_bStop) return;
            ::WaitForSingleObject(m_hWake.get(), INFINITE);
            continue;
        }
        if (WriteBatch(batch)) continue;
        if (m_bStop) return;  // still locked at stop time: the batch is lost
        deferred.swap(batch);
        ::WaitForSingleObject(m_hWake.get(), INFINITE);
    }
}

bool KLogger::WriteBatch(const std::deque<std::string>& batch) {
    // Opened per batch so that other programs can read the log in between.
    torva::unique_hfile file(::CreateFileW(m_strPath.c_str(), FILE_APPEND_DATA,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    std::string bytes;
    for (const std::string& line : batch) {
        bytes += line;
        bytes += "\r\n";
    }
    DWORD written = 0;
    ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return true;
}
