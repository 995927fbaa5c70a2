# The install controller's rules in-process from tables: a configuration from
# text and a fake packet fetcher, no service.
torva_add_gtest(NAME install_rules OWN_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ControllerRulesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/InstallTestMain.cpp)
