// Linked into every test executable: names each skipped test with its reason
// and, when some were skipped and none failed, ends with the line CTest's skip
// expression looks for. GoogleTest's own "[  SKIPPED ]" lines also appear next
// to failures, and a skip expression matching them would hide those failures.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class SkipReport : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& info) override {
        const ::testing::TestResult& result = *info.result();
        if (!result.Skipped())
            return;
        std::string reason;
        for (int i = 0; i < result.total_part_count(); ++i) {
            const ::testing::TestPartResult& part = result.GetTestPartResult(i);
            if (part.skipped() && part.message() && *part.message())
                reason = part.message();
        }
        for (char& c : reason)
            if (c == '\n' || c == '\r')
                c = ' ';
        m_skipped.push_back(std::string(info.test_suite_name()) + "." + info.name() + ": " +
                            (reason.empty() ? "no reason given" : reason));
    }

    void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
        for (const std::string& line : m_skipped) std::printf("skipped test: %s\n", line.c_str());
        if (!m_skipped.empty() && unit.failed_test_count() == 0 && unit.Passed())
            std::printf("%d of %d tests skipped, the others passed\n", unit.skipped_test_count(),
                        unit.test_to_run_count());
        std::fflush(stdout);
    }

private:
    std::vector<std::string> m_skipped;
};

// Registered before main runs the tests; GoogleTest owns the listener.
[[maybe_unused]] const bool g_registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SkipReport);
    return true;
}();

}  // namespace
