#include <windows.h>

#include <gtest/gtest.h>

#include "base/KDumpMgr.h"

namespace {

int g_calls = 0;
EXCEPTION_POINTERS* g_seen = nullptr;

LONG WINAPI EarlierFilter(EXCEPTION_POINTERS* exception) {
    ++g_calls;
    g_seen = exception;
    return EXCEPTION_EXECUTE_HANDLER;
}

LPTOP_LEVEL_EXCEPTION_FILTER CurrentFilter() {
    LPTOP_LEVEL_EXCEPTION_FILTER current = ::SetUnhandledExceptionFilter(nullptr);
    ::SetUnhandledExceptionFilter(current);
    return current;
}

// One process-wide manager: the whole life of its filter in one test.
TEST(KDumpMgr, InstallsOnceAndPassesExceptionsToTheEarlierFilter) {
    LPTOP_LEVEL_EXCEPTION_FILTER original = ::SetUnhandledExceptionFilter(&EarlierFilter);

    KDumpMgr::Instance().InstallFilter();
    EXPECT_EQ(CurrentFilter(), &KDumpMgr::Filter);
    // A second install must not take our own filter as the earlier one.
    KDumpMgr::Instance().InstallFilter();
    EXPECT_EQ(CurrentFilter(), &KDumpMgr::Filter);

    EXCEPTION_RECORD record = {};
    record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
    CONTEXT context = {};
    EXCEPTION_POINTERS pointers = {&record, &context};
    EXPECT_EQ(KDumpMgr::Filter(&pointers), EXCEPTION_EXECUTE_HANDLER);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_seen, &pointers);

    // Leave the process with the filter it had, as the manager does at exit.
    ::SetUnhandledExceptionFilter(original);
}

}  // namespace
