torva_add_gtest(NAME net_upload OWN_MAIN LABELS net SERVICES report LIBS ws2_32
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/UploadTest.cpp
          ${CMAKE_SOURCE_DIR}/tests/report/ReportServiceClient.cpp
          ${CMAKE_SOURCE_DIR}/tests/report/ReportTestMain.cpp)
target_include_directories(test_net_upload PRIVATE ${CMAKE_SOURCE_DIR}/tests/report)
# The report service's mode and records are shared by every test that uses it.
set_tests_properties(net_upload PROPERTIES RESOURCE_LOCK report_service)
