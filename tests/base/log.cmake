# The install log and the crash filter.
torva_add_gtest(NAME base_log OWN_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LogTest.cpp ${CMAKE_CURRENT_LIST_DIR}/KDumpMgrTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/LogTestMain.cpp
          ${CMAKE_CURRENT_LIST_DIR}/../install/FolderLink.cpp)
target_include_directories(test_base_log PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../install)
# The entry is wmain.
target_link_options(test_base_log PRIVATE -municode)
