/*
 * Implements the shared test helpers for running under Wine. Linux paths become Z: drive paths,
 * and files are written or read whole through Win32 handles. Scratch folders are recreated empty,
 * HTTP calls go through libcurl, and Linux programs run from a shell script whose status file is
 * polled. RunLinux builds on ToWinePath, WriteFileBytes and ReadFileBytes. ScaledMs reads
 * TORVA_TIME_SCALE once, and the header's WaitUntil combines it with TickMs and SleepMs.
 */
#include "common/TestEnv.h"

#include <windows.h>
#include <curl/curl.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "base/UniqueAny.h"

namespace testenv {

// Each byte is widened as it stands, so only ASCII paths map faithfully; "/tmp/a" becomes
// "Z:\tmp\a".
std::wstring ToWinePath(const std::string& unixPath) {
    std::wstring out = L"Z:";
    for (char c : unixPath) out += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return out;
}

std::wstring SourcePath(const std::string& relative) {
    return ToWinePath(std::string(TORVA_SOURCE_DIR) + "/" + relative);
}

std::wstring BinaryPath(const std::string& relative) {
    return ToWinePath(std::string(TORVA_BINARY_DIR) + "/" + relative);
}

std::wstring MakeScratchDir(const std::wstring& name) {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    std::wstring dir = std::wstring(temp) + L"torva-test-" + name + L"-" +
                       std::to_wstring(::GetCurrentProcessId());
    // Removing first means a folder left behind by an earlier run with the same process id starts
    // out empty.
    RemoveTree(dir);
    ::CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

void RemoveTree(const std::wstring& path) {
    std::wstring from = path;
    // SHFileOperationW wants pFrom ended by two NULs; c_str supplies the second after this pushed
    // one.
    from.push_back(L'\0');  // double-NUL terminated list
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    ::SHFileOperationW(&op);
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    torva::unique_hfile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    DWORD written = 0;
    // A short write counts as failure even when WriteFile itself succeeds.
    return ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                       nullptr) &&
           written == bytes.size();
}

std::string ReadFileBytes(const std::wstring& path) {
    // Sharing write access lets a file be read while another program still writes it, as
    // RunLinux's polling does; a missing file reads as empty, just like an empty one.
    torva::unique_hfile file(::CreateFileW(path.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return {};
    std::string out;
    char buffer[65536];
    DWORD read = 0;
    // The loop stops at end of file (a read of 0) or on a read error, keeping whatever was read so
    // far.
    while (::ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0)
        out.append(buffer, read);
    return out;
}

bool FileExists(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {
// libcurl treats any return other than size * count as an error, so the whole chunk is always
// reported as taken.
size_t Collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}
}  // namespace

long HttpRequest(const std::string& method, const std::string& url, const std::string& body,
                 std::string* response) {
    CURL* curl = curl_easy_init();
    if (!curl)
        return 0;
    std::string sink;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (method == "POST" || method == "PUT") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    // Without a caller's string the body still has to go somewhere, so it lands in the local sink
    // and is dropped.
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, response ? response : &sink);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    long status = 0;
    // Status stays 0 when the transfer fails or runs past the 10-second timeout.
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    return status;
}

namespace {

// Single quotes stop all shell expansion; an embedded quote closes the quoting, adds an escaped
// quote and reopens it, so it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

}  // namespace

bool RunLinux(const std::vector<std::string>& argv, unsigned long timeoutMs) {
    // The atomically incremented serial keeps the file names of calls within one process apart.
    static LONG s_serial = 0;
    const std::string stem = "/tmp/torva-run-" + std::to_string(::GetCurrentProcessId()) + "-" +
                             std::to_string(::InterlockedIncrement(&s_serial));
    const std::string done = stem + ".rc";
    std::string command;
    for (const std::string& word : argv) command += ShellQuote(word) + " ";
    // The status goes to a .part file that is then renamed, so the poll never sees a half-written
    // status; the program's own output is discarded.
    const std::string script = command + ">/dev/null 2>&1\necho $? > " +
                               ShellQuote(done + ".part") + " && mv " + ShellQuote(done + ".part") +
                               " " + ShellQuote(done) + "\n";
    const std::wstring winScript = ToWinePath(stem + ".sh");
    const std::wstring winDone = ToWinePath(done);
    ::DeleteFileW(winDone.c_str());
    if (!WriteFileBytes(winScript, script))
        return false;

    const wchar_t shell[] = L"Z:\\bin\\sh";
    std::wstring commandLine =
        L"\"" + std::wstring(shell) + L"\" " + std::wstring(stem.begin(), stem.end()) + L".sh";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    const bool started = ::CreateProcessW(shell, &commandLine[0], nullptr, nullptr, FALSE, 0,
                                          nullptr, nullptr, &startup, &info) != FALSE;
    torva::unique_process process(started ? info.hProcess : nullptr);
    torva::unique_thread thread(started ? info.hThread : nullptr);
    std::string status;
    const DWORD start = ::GetTickCount();
    // Polls every 20 ms until the status file is non-empty or the unscaled timeout passes;
    // unsigned subtraction of the tick survives its wraparound.
    while (started && (status = ReadFileBytes(winDone)).empty() &&
           ::GetTickCount() - start < timeoutMs)
        ::Sleep(20);
    ::DeleteFileW(winScript.c_str());
    ::DeleteFileW(winDone.c_str());
    // Only exit status 0, written by echo as "0\n", counts; a timeout or failed start leaves the
    // status empty and gives false.
    return status == "0\n";
}

unsigned long ScaledMs(unsigned long ms) {
    static const double scale = [] {
        const char* text = std::getenv("TORVA_TIME_SCALE");
        const double value = text ? std::atof(text) : 1.0;
        // Zero, negative or unparsable values (atof gives 0) fall back to 1; "2.5" turns 20000
        // into 50000.
        return value > 0 ? value : 1.0;
    }();
    return static_cast<unsigned long>(ms * scale);
}

unsigned long long TickMs() {
    return ::GetTickCount64();
}

void SleepMs(unsigned long ms) {
    ::Sleep(ms);
}

double PreciseMs() {
    // The counter frequency is queried once, on the first call.
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace testenv
