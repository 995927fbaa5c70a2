# Protected folders, file operations through handles, the firewall permission
# of one run, the library search path and the desktop user's shell.
torva_add_gtest(NAME base_files
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProtectedFolderTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FirewallTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/../install/FolderAcl.cpp
          ${CMAKE_CURRENT_LIST_DIR}/../install/FolderLink.cpp)
target_include_directories(test_base_files PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../install)
