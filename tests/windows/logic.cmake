# The window logic that needs no window: command-line reader, install-folder
# check, elevation loop and install options, the folder on both command
# lines, tray-icon states, window frame, and the system's own elevation shell.
torva_add_gtest(NAME windows_logic
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CmdLineParserTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CheckInstallPathTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ElevationTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FolderCommandLineTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TrayIconTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FramePainterTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SystemShellTest.cpp)
# The system shell's "runas" starts the stand-in product, which records its arguments.
add_dependencies(test_windows_logic torvapdf)
target_compile_definitions(test_windows_logic PRIVATE
  TORVA_PACKETS_DIR="${CMAKE_BINARY_DIR}/tools/packets")
