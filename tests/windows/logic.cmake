# The window logic that needs no window: command-line reader, install-folder
# check, elevation loop and install options, the folder on both command
# lines, tray-icon states, window frame.
torva_add_gtest(NAME windows_logic
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CmdLineParserTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CheckInstallPathTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ElevationTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FolderCommandLineTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TrayIconTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FramePainterTest.cpp)
