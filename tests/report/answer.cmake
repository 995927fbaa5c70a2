torva_add_gtest(NAME report_answer OWN_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AnswerParseTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ReportTestMain.cpp)
