# Machine identity: the text rules on fixed inputs, and the registry tokens and
# hardware digest on the machine the tests run on.
torva_add_gtest(NAME report_identity OWN_MAIN SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/IdentityTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MachineIdentityTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IdentityTestMain.cpp)
# The own entry is wmain, whatever the shared default becomes.
target_link_options(test_report_identity PRIVATE -municode)
