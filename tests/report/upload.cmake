torva_add_gtest(NAME report_upload OWN_MAIN LABELS net SERVICES report LIBS ws2_32
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/UploadTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ReportServiceClient.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ReportTestMain.cpp)
target_include_directories(test_report_upload PRIVATE ${CMAKE_SOURCE_DIR}/tests/report)
# The report service's mode and records are shared by every test that uses it.
set_tests_properties(report_upload PROPERTIES RESOURCE_LOCK report_service)
