torva_add_gtest(NAME net_answer OWN_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AnswerParseTest.cpp ${CMAKE_SOURCE_DIR}/tests/report/ReportTestMain.cpp)
