torva_add_gtest(NAME report_tasks OWN_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TaskTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportTestMain.cpp)
