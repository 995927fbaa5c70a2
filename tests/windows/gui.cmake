if(NOT COMMAND torva_skin_rc)
  return()  # the skin resources are not wired into the build yet
endif()
# The installer's windows as a user meets them, under Xvfb: the front end as a
# process driven with xdotool, and the main window in the test process where
# the shell and the reports are watched. Screenshots: artifacts/windows/.
torva_add_gtest(NAME windows_gui LABELS gui SERVICES config packet report city1 city2
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GuiDriver.cpp
          ${CMAKE_CURRENT_LIST_DIR}/InstallerGuiFixture.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestChannel.cpp
          ${CMAKE_CURRENT_LIST_DIR}/InstallerGuiTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/InstallerAccessTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/MainWindowInProcessTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/OffPathGuiTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/data/windows_gui.rc)
torva_skin_rc(test_windows_gui)
target_include_directories(test_windows_gui PRIVATE ${CMAKE_SOURCE_DIR}/resources)
target_compile_definitions(test_windows_gui PRIVATE
  TORVA_PACKETS_DIR="${CMAKE_BINARY_DIR}/tools/packets"
  TORVA_BINARY_DIR="${CMAKE_BINARY_DIR}"
  TORVA_SETUP_EXE="$<TARGET_FILE:setup>")
add_dependencies(test_windows_gui setup packet_exe packet_dll torvapdf)
set_tests_properties(windows_gui PROPERTIES RESOURCE_LOCK "packet_service;display" TIMEOUT 900)

# The end-of-session case with packets running drives the main window in this
# test process to the product's start; the window tests after it in the same
# process then found the start page's install button in another state (focus
# cue), while each passes in a process of its own. Until that is understood,
# the case runs in a test process of its own.
set_property(TEST windows_gui APPEND PROPERTY ENVIRONMENT
  "GTEST_FILTER=-MainWindowInProcessTest.SessionEndingWhileThePacketsRunIsHeldBack")
add_test(NAME windows_gui_session_held COMMAND test_windows_gui --gtest_color=no
  --gtest_filter=MainWindowInProcessTest.SessionEndingWhileThePacketsRunIsHeldBack)
foreach(_prop ENVIRONMENT FIXTURES_REQUIRED LABELS)
  get_test_property(windows_gui ${_prop} _value)
  set_property(TEST windows_gui_session_held PROPERTY ${_prop} "${_value}")
endforeach()
set_tests_properties(windows_gui_session_held PROPERTIES
  RESOURCE_LOCK "packet_service;display" TIMEOUT 300)
