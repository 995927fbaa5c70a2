torva_add_gtest(NAME report_e2e OWN_MAIN LABELS net SERVICES report LIBS ws2_32
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReportingTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ReportServiceClient.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ReportTestMain.cpp)
# The report service's mode and records are shared by every test that uses it.
set_tests_properties(report_e2e PROPERTIES RESOURCE_LOCK report_service)
