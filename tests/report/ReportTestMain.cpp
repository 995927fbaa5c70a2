// Entry of the report and upload test executables, with or without -municode.
// The transfer library is initialised once, as the program's entry does.
#include <curl/curl.h>
#include <gtest/gtest.h>

namespace {

template <typename Char>
int RunTests(int argc, Char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    curl_global_cleanup();
    return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    return RunTests(argc, argv);
}
int main(int argc, char** argv) {
    return RunTests(argc, argv);
}
