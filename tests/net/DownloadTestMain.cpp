// The test executables link with -municode, so their entry is wmain.
#include <curl/curl.h>
#include <gtest/gtest.h>

int wmain(int argc, wchar_t** argv) {
    curl_global_init(CURL_GLOBAL_ALL);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    curl_global_cleanup();
    return result;
}
