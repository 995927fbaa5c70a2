# The shipped executable run as it ships: the i686 release build beside this
# tree (the file package.i686 checks), brought up to date first, started by a
# 32-bit test under the emulated 32-bit Wine against this tree's services.
# Only an i686 tree can start it here (this kernel runs no 32-bit code, so
# wine64 cannot). The window tests' fixture plays the user; the start page's
# screenshot is artifacts/windows/i686-start-page.png.
if(NOT TORVA_ARCH STREQUAL "i686" OR NOT COMMAND torva_skin_rc)
  return()
endif()
set(_windows_tests ${CMAKE_SOURCE_DIR}/tests/windows)
torva_add_gtest(NAME shipped LABELS gui shipped SERVICES config packet report
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ShippedExeTest.cpp
          ${_windows_tests}/GuiDriver.cpp
          ${_windows_tests}/InstallerGuiFixture.cpp
          ${_windows_tests}/TestChannel.cpp)
target_include_directories(test_shipped PRIVATE ${_windows_tests})
target_compile_definitions(test_shipped PRIVATE
  TORVA_PACKETS_DIR="${CMAKE_BINARY_DIR}/tools/packets"
  TORVA_BINARY_DIR="${CMAKE_BINARY_DIR}"
  TORVA_SHIPPED_DIR="${TORVA_I686_BUILD_DIR}"
  TORVA_SETUP_EXE="${TORVA_I686_BUILD_DIR}/setup.exe")
add_dependencies(test_shipped packet_exe packet_dll torvapdf)
set_property(TEST shipped APPEND PROPERTY FIXTURES_REQUIRED i686_build)
set_tests_properties(shipped PROPERTIES RESOURCE_LOCK "packet_service;display" TIMEOUT 1200)
