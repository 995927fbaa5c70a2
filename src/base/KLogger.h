#pragma once
// The queued install log behind LogStart/LogLine/LogStop: callers format and
// queue a line, a writer thread appends whole batches to the file.

#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <deque>
#include <string>

#include "base/UniqueAny.h"

class KLogger {
public:
    // Files of this size or larger are moved to the backup at start.
    static constexpr DWORD kRollOverSize = 0x80000;  // 524288
    // Room for one formatted message, terminating zero included.
    static constexpr int kMessageBufferSize = 500;
    static constexpr DWORD kStopWaitMs = 60000;

    static KLogger& Instance();

    KLogger();
    ~KLogger();
    KLogger(const KLogger&) = delete;
    KLogger& operator=(const KLogger&) = delete;

    int Start(const std::wstring& path);
    int Line(const char* format, va_list args);
    void Stop();

    // "Global\...-<pid>": lets another program switch the log off.
    static std::wstring EnableEventName(DWORD processId);
    // "%d-%d-%d %02d:%02d:%02d %03d  " of the local time.
    static std::string FormatPrefix(const SYSTEMTIME& time);
    // Moves a full log to "<path>0"; run only while nothing writes the file.
    static void RollOver(const std::wstring& path);

    // Tests fix the local time of the line prefix; nullptr restores the clock.
    using LocalTimeSource = void (*)(SYSTEMTIME*);
    static void SetLocalTimeForTest(LocalTimeSource source);

private:
    static DWORD WINAPI WriterThread(void* self);
    void WriterLoop();
    bool WriteBatch(const std::deque<std::string>& batch);

    std::atomic<bool> m_bStop{false};
    bool m_bStarted = false;
    bool m_bAccepting = false;  // guarded by m_lock: lines after Stop are dropped
    torva::unique_event m_hEnable;
    std::atomic<HANDLE> m_hEnableView{nullptr};  // read by LogLine on any thread
    torva::unique_event m_hWake;
    torva::unique_thread m_hThread;
    std::wstring m_strPath;
    CRITICAL_SECTION m_lock;
    std::deque<std::string> m_queue;
};
