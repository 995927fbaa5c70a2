# Benchmark of the caller's cost of one report; a build target, not a test.
add_executable(bench_report ${CMAKE_CURRENT_LIST_DIR}/ReportBenchmark.cpp)
target_link_libraries(bench_report PRIVATE torva_report torva_testenv ws2_32)
target_link_options(bench_report PRIVATE -municode)
