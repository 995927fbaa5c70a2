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
    // Files of this size or larger are moved to the backup at start, through
    // the log's own handle.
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

    // The file the lines go to: the path given to Start, or install.log in
    // the process's protected folder when that path was not safe to write.
    std::wstring Path() const;

    // "Global\...-<pid>": lets another program switch the log off.
    static std::wstring EnableEventName(DWORD processId);
    // "%d-%d-%d %02d:%02d:%02d %03d  " of the local time.
    static std::string FormatPrefix(const SYSTEMTIME& time);

    // How opening a log file ended.
    enum class OpenResult {
        kOpened,  // a plain file of one link, at exactly the path asked for
        kUnsafe,  // a link, a reparse point or another name on the way
        kBusy,    // held by another program for now
    };
    // Opens `path` for appending, once, and checks what was opened: the folder
    // is no reparse point and the system reaches it under its own name (no
    // junction or link anywhere on the way), the file is a plain file of one
    // link in it. Nothing is written through a handle that fails the check.
    // `folder` receives a handle that keeps the folder from being renamed
    // while the file is open.
    static OpenResult OpenChecked(const std::wstring& path, torva::unique_hfile& file,
                                  torva::unique_hfile& folder);

    // Tests fix the local time of the line prefix; nullptr restores the clock.
    using LocalTimeSource = void (*)(SYSTEMTIME*);
    static void SetLocalTimeForTest(LocalTimeSource source);
    // Tests learn when the writer has tried a batch: `bWritten` false when the
    // file could not be opened and the lines wait. nullptr: nobody is told.
    using BatchTriedHook = void (*)(bool bWritten);
    static void SetBatchTriedForTest(BatchTriedHook hook);

private:
    static DWORD WINAPI WriterThread(void* self);
    void WriterLoop();
    bool WriteBatch(const std::deque<std::string>& batch);
    // Opens the log (falling back to the protected folder when the path is not
    // safe) and rolls a full one over through its handle.
    bool OpenLog();
    void RollOverOpenLog();

    std::atomic<bool> m_bStop{false};
    bool m_bStarted = false;
    bool m_bAccepting = false;  // guarded by m_lock: lines after Stop are dropped
    torva::unique_event m_hEnable;
    std::atomic<HANDLE> m_hEnableView{nullptr};  // read by LogLine on any thread
    torva::unique_event m_hWake;
    torva::unique_thread m_hThread;
    std::wstring m_strPath;         // guarded by m_lock
    torva::unique_hfile m_hFile;    // the log, opened once; the writer's while it runs
    torva::unique_hfile m_hFolder;  // its folder, held while the log is open
    mutable CRITICAL_SECTION m_lock;
    std::deque<std::string> m_queue;
};
