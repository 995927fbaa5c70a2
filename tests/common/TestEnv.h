#pragma once
// Paths and small helpers shared by the test executables.

#include <string>
#include <vector>

namespace testenv {

// A Linux path as Wine sees it (drive Z:).
std::wstring ToWinePath(const std::string& unixPath);
// Files of the source tree and of the build folder, as Windows paths.
std::wstring SourcePath(const std::string& relative);
std::wstring BinaryPath(const std::string& relative);
// A fresh, empty folder under the temporary folder, removed by RemoveTree.
std::wstring MakeScratchDir(const std::wstring& name);
void RemoveTree(const std::wstring& path);
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::string ReadFileBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);

// One HTTP request to a local service (control endpoints of tools/); returns
// the status, 0 when the transfer failed.
long HttpRequest(const std::string& method, const std::string& url, const std::string& body,
                 std::string* response = nullptr);

// Runs a Linux program (`argv[0]` its path, the words passed as they are);
// true when it ended with status 0 within the time. Wine gives no process
// handle to wait on for a Linux program, so it runs from a shell script that
// leaves its status in a file, which is polled.
bool RunLinux(const std::vector<std::string>& argv, unsigned long timeoutMs = 30000);

// Milliseconds of the performance counter, for benchmarks (only differences mean anything).
double PreciseMs();

// A time in a test (a deadline, a bound) scaled by the one factor of the
// environment, TORVA_TIME_SCALE (1 when unset), for slower machines.
unsigned long ScaledMs(unsigned long ms);

// Polls `done` until it holds or `timeoutMs` (scaled) has passed; true when it
// held. For events that give nothing to wait on across Wine's border (a file
// another program writes, a record at a service).
template <typename Condition>
bool WaitUntil(Condition done, unsigned long timeoutMs, unsigned long pollMs = 20);
unsigned long long TickMs();     // the system's millisecond tick
void SleepMs(unsigned long ms);  // one poll interval of WaitUntil

}  // namespace testenv

template <typename Condition>
bool testenv::WaitUntil(Condition done, unsigned long timeoutMs, unsigned long pollMs) {
    const unsigned long long deadline = TickMs() + ScaledMs(timeoutMs);
    for (;;) {
        if (done())
            return true;
        if (TickMs() >= deadline)
            return false;
        SleepMs(pollMs);
    }
}
