torva_add_gtest(NAME report_serialize OWN_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SerializeTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportTestMain.cpp)
