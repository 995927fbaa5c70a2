# The downloader against the local packet service, and the ICMP probe.
torva_add_gtest(NAME net_download OWN_MAIN LABELS net SERVICES packet
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DownloadFixture.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DownloadFileTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ResumableTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ProbeHostTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DownloadTestMain.cpp)
# The entry is wmain.
target_link_options(test_net_download PRIVATE -municode)

# A tiny file system for the full-disk cases, when this machine lets us mount.
add_test(NAME net_download.fulldisk.mount
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/fulldisk.sh mount ${TORVA_SERVICES_DIR})
add_test(NAME net_download.fulldisk.umount
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/fulldisk.sh umount ${TORVA_SERVICES_DIR})
set_tests_properties(net_download.fulldisk.mount PROPERTIES FIXTURES_SETUP fulldisk LABELS service
  SKIP_RETURN_CODE 77)
set_tests_properties(net_download.fulldisk.umount PROPERTIES FIXTURES_CLEANUP fulldisk LABELS service)
set_property(TEST net_download APPEND PROPERTY FIXTURES_REQUIRED fulldisk)

# Benchmark (not a test): DownloadFile, DownloadResumable and DigestFile on a
# 256 MB packet, against curl and md5sum. Run: cmake --build --preset <p> --target bench_download
add_executable(bench_download_exe EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/DownloadBench.cpp)
target_link_libraries(bench_download_exe PRIVATE torva_net torva_testenv)
target_link_options(bench_download_exe PRIVATE -municode)
add_custom_target(bench_download
  COMMAND ${CMAKE_COMMAND} -E env TORVA_WINEPREFIX=${TORVA_WINEPREFIX}
          ${CMAKE_SOURCE_DIR}/tools/packet_service/bench_download.sh
          $<TARGET_FILE:bench_download_exe> ${CMAKE_BINARY_DIR}/bench
  DEPENDS bench_download_exe
  USES_TERMINAL)
