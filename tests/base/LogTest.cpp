/*
 * Tests KLogger, which stamps each formatted message with a local-time prefix and appends it,
 * ending in CRLF, to a log file through a writer that works in batches. The fixture replaces the
 * clock with FixedTime, so every expected line is kFixedPrefix plus the message. It also installs
 * a batch hook that signals s_batchFailed when a batch could not be written, so tests can wait for
 * the writer instead of sleeping. The tests cover the order of Start and Stop, truncation,
 * rollover at 524288 bytes, the named enable event, and locking of the open file. They also cover
 * moving the log away from linked paths, ordering across threads, and the process-wide free
 * functions.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <thread>
#include <vector>

#include "common/TestEnv.h"
#include "base/UniqueAny.h"
#include "base/KLogger.h"
#include "base/Log.h"
#include "base/ProtectedFolder.h"
#include "FolderLink.h"

namespace {

// Clock hook passed to KLogger::SetLocalTimeForTest. It zeroes the whole struct first, so
// wDayOfWeek and every field not set below are fixed as well.
void FixedTime(SYSTEMTIME* time) {
    *time = SYSTEMTIME{};
    time->wYear = 2024;
    time->wMonth = 3;
    time->wDay = 5;
    time->wHour = 9;
    time->wMinute = 7;
    time->wSecond = 2;
    time->wMilliseconds = 45;
}
// Prefix produced by FixedTime: month and day are unpadded (3, 5), hour, minute and second are
// padded to two digits, milliseconds to three (045), followed by two spaces.
const char kFixedPrefix[] = "2024-3-5 09:07:02 045  ";

// Variadic front for KLogger::Line, which takes a va_list. The returned count is the message
// length without prefix or CRLF: "late %d" with 2 gives 6.
int Log(KLogger& logger, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = logger.Line(format, args);
    va_end(args);
    return result;
}

// Opens the logger's enable event by its per-process name with only modify and wait rights. The
// handle is empty if no logger has created the event.
torva::unique_event OpenEnableEvent() {
    return torva::unique_event(
        ::OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE,
                     KLogger::EnableEventName(::GetCurrentProcessId()).c_str()));
}

class LogTest : public ::testing::Test {
protected:
    // The clock and batch hooks are installed before any logger exists, so even its first batch
    // uses them. The event is manual-reset, so a failure stays signalled until the test waits on
    // it.
    void SetUp() override {
        m_dir = testenv::MakeScratchDir(L"log");
        m_path = m_dir + L"\\install.log";
        KLogger::SetLocalTimeForTest(&FixedTime);
        s_batchFailed.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        ASSERT_TRUE(s_batchFailed);
        // Called after each batch attempt. Only a failed write sets the event; successful batches
        // leave it alone.
        KLogger::SetBatchTriedForTest([](bool bWritten) {
            if (!bWritten)
                ::SetEvent(s_batchFailed.get());
        });
    }
    // Hooks are removed and the event released before the scratch folder goes, so no later test
    // sees this test's clock or callback.
    void TearDown() override {
        KLogger::SetBatchTriedForTest(nullptr);
        s_batchFailed.reset();
        KLogger::SetLocalTimeForTest(nullptr);
        testenv::RemoveTree(m_dir);
    }
    // Expected file bytes for one logged message under the fixed clock.
    std::string Line(const std::string& message) { return kFixedPrefix + message + "\r\n"; }

    std::wstring m_dir;
    std::wstring m_path;
    // Set when the writer could not open the log for a batch.
    static torva::unique_event s_batchFailed;
};

// Static because the hook lambda in SetUp captures nothing and can reach the event only through
// static storage.
torva::unique_event LogTest::s_batchFailed;

TEST(LogFormat, PrefixHasNoLeadingZerosInTheDateAndPadsTheTime) {
    SYSTEMTIME time;
    FixedTime(&time);
    // FormatPrefix takes the SYSTEMTIME directly, so the format is checked without the clock hook
    // or a fixture.
    EXPECT_EQ(KLogger::FormatPrefix(time), kFixedPrefix);
    time.wYear = 2025;
    time.wMonth = 12;
    time.wDay = 31;
    time.wHour = 23;
    time.wMinute = 59;
    time.wSecond = 58;
    time.wMilliseconds = 999;
    // Two-digit month and day and three-digit milliseconds fill their width with no extra padding.
    EXPECT_EQ(KLogger::FormatPrefix(time), "2025-12-31 23:59:58 999  ");
}

TEST(LogFormat, EnableEventIsNamedInTheGlobalNamespaceWithThePid) {
    // The pid is appended in decimal after a fixed name in the Global namespace, so each process's
    // logger has its own event that any session can open.
    EXPECT_EQ(KLogger::EnableEventName(4242), L"Global\\2C8E4A6F-7D31-4b95-9E02-B5F61A3D7C48-4242");
}

TEST_F(LogTest, NothingIsQueuedBeforeStart) {
    KLogger logger;
    // Before Start, Line returns 0 and the message is discarded rather than held for later.
    EXPECT_EQ(Log(logger, "early %d", 1), 0);
    ASSERT_EQ(logger.Start(m_path), 1);
    EXPECT_EQ(Log(logger, "late %d", 2), 6);
    logger.Stop();
    EXPECT_EQ(testenv::ReadFileBytes(m_path), Line("late 2"));
}

TEST_F(LogTest, LinesAreAppendedInOrderWithCrLf) {
    testenv::WriteFileBytes(m_path, "kept\r\n");
    KLogger logger;
    ASSERT_EQ(logger.Start(m_path), 1);
    // A second Start still returns 1 but keeps the first path and leaves the other file uncreated.
    EXPECT_EQ(logger.Start(m_dir + L"\\other.log"), 1);  // second start changes nothing
    Log(logger, "first");
    Log(logger, "second %s=%d", "x", 7);
    logger.Stop();
    // Existing content is kept: the logger appends instead of truncating.
    EXPECT_EQ(testenv::ReadFileBytes(m_path), "kept\r\n" + Line("first") + Line("second x=7"));
    EXPECT_FALSE(testenv::FileExists(m_dir + L"\\other.log"));
}

TEST_F(LogTest, LongMessageIsCutTo499Bytes) {
    KLogger logger;
    ASSERT_EQ(logger.Start(m_path), 1);
    const std::string message(600, 'x');
    // A 600-character message is cut to 499, and the return value reports the cut length.
    EXPECT_EQ(Log(logger, "%s", message.c_str()), 499);
    logger.Stop();
    EXPECT_EQ(testenv::ReadFileBytes(m_path), Line(std::string(499, 'x')));
}

TEST_F(LogTest, FileOf524288BytesRollsOverReplacingTheBackup) {
    const std::string full(524288, 'a');
    ASSERT_TRUE(testenv::WriteFileBytes(m_path, full));
    ASSERT_TRUE(testenv::WriteFileBytes(m_path + L"0", "older backup"));
    ::SetFileAttributesW((m_path + L"0").c_str(), FILE_ATTRIBUTE_READONLY);
    KLogger logger;
    ASSERT_EQ(logger.Start(m_path), 1);
    Log(logger, "fresh");
    logger.Stop();
    // At exactly 524288 bytes the whole old file becomes install.log0, and the new file holds only
    // the fresh line.
    EXPECT_EQ(testenv::ReadFileBytes(m_path + L"0"), full);
    EXPECT_EQ(testenv::ReadFileBytes(m_path), Line("fresh"));
}

TEST_F(LogTest, FileOf524287BytesStaysAndIsAppendedTo) {
    const std::string almost(524287, 'a');
    ASSERT_TRUE(testenv::WriteFileBytes(m_path, almost));
    KLogger logger;
    ASSERT_EQ(logger.Start(m_path), 1);
    Log(logger, "more");
    logger.Stop();
    // One byte under the limit there is no rollover and no backup.
    EXPECT_FALSE(testenv::FileExists(m_path + L"0"));
    EXPECT_EQ(testenv::ReadFileBytes(m_path), almost + Line("more"));
}

TEST_F(LogTest, EnableEventResetFromOutsideSwitchesLoggingOff) {
    KLogger logger;
    ASSERT_EQ(logger.Start(m_path), 1);
    // Opened by name, as another program would.
    torva::unique_event enable = OpenEnableEvent();
    ASSERT_TRUE(enable);
    Log(logger, "on");
    // Resetting the named event from outside makes Line a no-op returning 0. Setting it again
    // resumes logging without losing the earlier line.
    ASSERT_TRUE(::ResetEvent(enable.get()));
    EXPECT_EQ(Log(logger, "off"), 0);
    ASSERT_TRUE(::SetEvent(enable.get()));
    Log(logger, "on again");
    logger.Stop();
    EXPECT_EQ(testenv::ReadFileBytes(m_path), Line("on") + Line("on again"));
}

TEST_F(LogTest, LinesAfterStopNeverAppear) {
    KLogger logger;
    ASSERT_EQ(logger.Start(m_path), 1);
    Log(logger, "before");
    logger.Stop();
    // After Stop, Line returns 0.
    EXPECT_EQ(Log(logger, "after"), 0);
    // Not even through a later start on another file.
    const std::wstring second = m_dir + L"\\second.log";
    // A later Start on another file succeeds, yet that file stays empty and "after" is never
    // replayed into it.
    ASSERT_EQ(logger.Start(second), 1);
    logger.Stop();
    EXPECT_EQ(testenv::ReadFileBytes(m_path), Line("before"));
    EXPECT_EQ(testenv::ReadFileBytes(second), "");
}

// The log is opened once, at start: a program that holds the file then keeps
// the lines waiting until it lets go, and they keep their order.
TEST_F(LogTest, LockedFileDefersTheBatchAndKeepsTheOrder) {
    KLogger logger;
    {
        // Share mode 0 makes this handle exclusive, so the logger cannot open the file until the
        // block ends.
        torva::unique_hfile lock(::CreateFileW(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                               nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                               nullptr));
        ASSERT_TRUE(lock);
        ASSERT_EQ(logger.Start(m_path), 1);
        Log(logger, "one");
        // The writer has failed on the locked file before it is let go.
        ASSERT_EQ(::WaitForSingleObject(s_batchFailed.get(), testenv::ScaledMs(10000)),
                  WAIT_OBJECT_0)
            << "the writer never tried the locked file";
    }
    // "one" was held while the file was locked and lands before "two" once the lock is gone.
    Log(logger, "two");
    logger.Stop();
    EXPECT_EQ(testenv::ReadFileBytes(m_path), Line("one") + Line("two"));
    EXPECT_EQ(logger.Path(), m_path) << "a busy file is no reason to move";
}

TEST_F(LogTest, FileLockedAtStopLosesTheBatchAndStopReturns) {
    KLogger logger;
    torva::unique_hfile lock(::CreateFileW(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(lock);
    ASSERT_EQ(logger.Start(m_path), 1);
    Log(logger, "lost");
    // Stop returns while the file is still locked. The pending line is dropped, leaving the file
    // as CREATE_ALWAYS made it: empty.
    logger.Stop();
    lock.reset();
    EXPECT_EQ(testenv::ReadFileBytes(m_path), "");
}

// Once open, the log is the logger's: nobody takes it away or rewrites it in
// between, and other programs may still read it.
TEST_F(LogTest, OpenLogCanBeReadButNotTakenOrRenamed) {
    KLogger logger;
    ASSERT_EQ(logger.Start(m_path), 1);
    Log(logger, "held");
    // An exclusive open fails while the logger holds the file.
    torva::unique_hfile exclusive(::CreateFileW(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                                nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(exclusive);
    // A rename also fails, so the name stays bound to the log the logger has open.
    EXPECT_FALSE(::MoveFileW(m_path.c_str(), (m_path + L".moved").c_str()));
    logger.Stop();
    EXPECT_EQ(testenv::ReadFileBytes(m_path), Line("held"));
}

// A log path that the desktop user can point elsewhere is not written: the
// lines go to install.log in the process's own protected folder.
TEST_F(LogTest, UnsafeLogPathMovesTheLogToTheProtectedFolder) {
    const std::wstring root = m_dir + L"\\root";
    const std::wstring victim = m_dir + L"\\victim";
    ASSERT_TRUE(::CreateDirectoryW(root.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(victim.c_str(), nullptr));
    ASSERT_TRUE(testenv::WriteFileBytes(victim + L"\\system.dat", "victim bytes"));
    // Redirects the process's protected folder to root for this test.
    torva::SetProtectedRootForTest(root);

    const std::wstring linked = m_dir + L"\\linked";
    ASSERT_TRUE(LinkFolder(linked, victim));
    const struct {
        const char* name;
        std::wstring path;
    } cases[] = {
        // The folder is a link (a junction on Windows) to another one.
        {"folder is a link", linked + L"\\install.log"},
        // The log's name is a second name of another file.
        {"log is a hard link", m_path},
    };
    // The hard link is created after the cases are listed but before any of them runs, so m_path
    // then names victim's system.dat.
    ASSERT_TRUE(::CreateHardLinkW(m_path.c_str(), (victim + L"\\system.dat").c_str(), nullptr));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::DeleteFileW((root + L"\\install.log").c_str());
        KLogger logger;
        ASSERT_EQ(logger.Start(c.path), 1);
        Log(logger, "elsewhere");
        logger.Stop();
        // In both cases Path() reports root\install.log, and neither the victim file nor the
        // victim folder is touched.
        EXPECT_EQ(logger.Path(), root + L"\\install.log");
        EXPECT_EQ(testenv::ReadFileBytes(root + L"\\install.log"), Line("elsewhere"));
        EXPECT_EQ(testenv::ReadFileBytes(victim + L"\\system.dat"), "victim bytes");
        EXPECT_FALSE(testenv::FileExists(victim + L"\\install.log"));
    }
    RemoveFolderLink(linked);
    torva::SetProtectedRootForTest(L"");
}

// Rolling over renames the open log within its folder: an older backup that
// is a second name of another file loses only that name.
TEST_F(LogTest, RollOverThroughTheHandleLeavesTheBackupsOtherNameAlone) {
    const std::string full(524288, 'a');
    ASSERT_TRUE(testenv::WriteFileBytes(m_path, full));
    const std::wstring victim = m_dir + L"\\victim.dat";
    ASSERT_TRUE(testenv::WriteFileBytes(victim, "victim bytes"));
    ::SetFileAttributesW(victim.c_str(), FILE_ATTRIBUTE_READONLY);
    // install.log0 becomes a second name of the read-only victim.dat.
    ASSERT_TRUE(::CreateHardLinkW((m_path + L"0").c_str(), victim.c_str(), nullptr));
    KLogger logger;
    ASSERT_EQ(logger.Start(m_path), 1);
    Log(logger, "fresh");
    logger.Stop();
    EXPECT_EQ(testenv::ReadFileBytes(victim), "victim bytes");
    EXPECT_NE(::GetFileAttributesW(victim.c_str()) & FILE_ATTRIBUTE_READONLY, 0u)
        << "the other file's attributes are not the log's to change";
    ::SetFileAttributesW(victim.c_str(), FILE_ATTRIBUTE_NORMAL);
    // Rolled over where the system replaces a read-only name, appended where not.
    const std::string log = testenv::ReadFileBytes(m_path);
    // Either way, the file must end with the fresh line.
    ASSERT_GE(log.size(), Line("fresh").size());
    EXPECT_EQ(log.substr(log.size() - Line("fresh").size()), Line("fresh"));
}

TEST_F(LogTest, LinesFromManyThreadsAllArriveWhole) {
    KLogger logger;
    ASSERT_EQ(logger.Start(m_path), 1);
    // 4 threads times 250 lines gives 1000 lines in all.
    constexpr int kThreads = 4;
    constexpr int kLines = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&logger, t] {
            for (int i = 0; i < kLines; ++i) Log(logger, "thread %d line %03d", t, i);
        });
    for (std::thread& thread : threads) thread.join();
    logger.Stop();
    const std::string text = testenv::ReadFileBytes(m_path);
    for (int t = 0; t < kThreads; ++t) {
        size_t last = 0;
        for (int i = 0; i < kLines; ++i) {
            char message[64];
            snprintf(message, sizeof(message), "thread %d line %03d", t, i);
            const size_t at = text.find(Line(message));
            ASSERT_NE(at, std::string::npos) << message;
            // Order is checked only within each thread; lines of different threads may interleave.
            EXPECT_GE(at, last) << "out of order: " << message;
            last = at;
        }
    }
    // Every message has the same length (a one-digit thread, a three-digit line), so a total of
    // 1000 equal lines rules out extra or partial bytes.
    EXPECT_EQ(text.size(), Line("thread 0 line 000").size() * kThreads * kLines);
}

TEST_F(LogTest, ProcessLoggerWritesThroughTheFreeFunctions) {
    // LogStart, LogLine and LogStop drive one process-wide KLogger. "value = 12" is 10 bytes,
    // which LogLine returns.
    ASSERT_EQ(LogStart(m_path), 1);
    EXPECT_EQ(LogLine("value = %d", 12), 10);
    LogStop();
    EXPECT_EQ(LogLine("dropped"), 0);
    EXPECT_EQ(testenv::ReadFileBytes(m_path), Line("value = 12"));
}

}  // namespace
