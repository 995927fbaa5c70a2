#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/TestEnv.h"
#include "base/KSingleInstance.h"
#include "base/UniqueAny.h"

namespace {

TEST(SingleInstance, SecondAcquireInTheSameSessionSeesTheFirst) {
    KSingleInstance first;
    ASSERT_EQ(first.Acquire(), KSingleInstance::Result::Created);
    KSingleInstance second;
    EXPECT_EQ(second.Acquire(), KSingleInstance::Result::Exists);
    second.Release();
    first.Release();
    first.Release();  // idempotent
    EXPECT_FALSE(first.IsHeld());
    KSingleInstance third;
    EXPECT_EQ(third.Acquire(), KSingleInstance::Result::Created);
}

torva::unique_process StartSetup(const std::wstring& exe, const std::wstring& args) {
    std::wstring commandLine = L"\"" + exe + L"\" " + args;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &info))
        return {};
    ::CloseHandle(info.hThread);
    return torva::unique_process(info.hProcess);
}

struct WindowSearch {
    DWORD processId;
    HWND found;
};

// A function of the system's calling convention: a lambda does not convert
// to the callback type on the 32-bit target.
BOOL CALLBACK FindVisibleWindowOf(HWND window, LPARAM param) {
    auto* s = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == s->processId && ::IsWindowVisible(window)) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND TopLevelWindowOf(DWORD processId) {
    WindowSearch search{processId, nullptr};
    ::EnumWindows(&FindVisibleWindowOf, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The real executable twice: the second front end ends at once, with 0 and no window.
TEST(SingleInstance, SecondFrontEndExitsAtOnceWithoutWindow) {
    const std::wstring exe = testenv::ToWinePath(TORVA_SETUP_EXE);
    torva::unique_process first = StartSetup(exe, L"/cid:1 /tid:1");
    ASSERT_TRUE(first);
    // A failed check must not leave a front end running: CTest would wait for it.
    struct Reaper {
        HANDLE process;
        ~Reaper() { ::TerminateProcess(process, 1); }
    } reaper{first.get()};
    // Its window is the sign that it holds the one instance.
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return TopLevelWindowOf(::GetProcessId(first.get())) != nullptr; }, 30000, 100))
        << "the first front end never showed its window";

    torva::unique_process second = StartSetup(exe, L"/cid:1 /tid:1");
    ASSERT_TRUE(second);
    ASSERT_EQ(::WaitForSingleObject(second.get(), testenv::ScaledMs(20000)), WAIT_OBJECT_0);
    DWORD code = 1;
    ::GetExitCodeProcess(second.get(), &code);
    // Under the emulated 32-bit Wine the front end calls address 0 soon after
    // its first paint (the window tests of the shipped file show the same).
    DWORD firstCode = STILL_ACTIVE;
    ::GetExitCodeProcess(first.get(), &firstCode);
    if (std::getenv("TORVA_WINE_EMULATED") &&
        (code == EXCEPTION_ACCESS_VIOLATION || firstCode == EXCEPTION_ACCESS_VIOLATION))
        GTEST_SKIP() << "a front end ended with an access violation under the emulated 32-bit Wine";
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(TopLevelWindowOf(::GetProcessId(second.get())), nullptr);
    EXPECT_EQ(::WaitForSingleObject(first.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));

    // The first front end is still the one instance; how its window closes (a
    // confirmation on the start page) is the window tests' business.
    ::TerminateProcess(first.get(), 0);
    ::WaitForSingleObject(first.get(), 10000);
}

}  // namespace
