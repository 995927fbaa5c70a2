# A confirmed cancel ends the plain and the resumable download, and the worker
# the window waits for, at once; against the local packet service.
torva_add_gtest(NAME windows_cancel LABELS net SERVICES config packet report
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CancelTest.cpp
          ${CMAKE_SOURCE_DIR}/tests/install/ControllerFixture.cpp
          ${CMAKE_SOURCE_DIR}/tests/install/PacketFixture.cpp
          ${CMAKE_SOURCE_DIR}/tests/install/InstallTestMain.cpp
  OWN_MAIN)
target_include_directories(test_windows_cancel PRIVATE ${CMAKE_SOURCE_DIR}/tests/install)
target_compile_definitions(test_windows_cancel PRIVATE
  TORVA_PACKETS_DIR="${CMAKE_BINARY_DIR}/tools/packets")
add_dependencies(test_windows_cancel packet_exe packet_dll torvapdf)
set_tests_properties(windows_cancel PROPERTIES RESOURCE_LOCK packet_service)
