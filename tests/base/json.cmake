# The JSON document reader: edge cases as a table, and mutated texts.
torva_add_gtest(NAME base_json
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/JsonTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/JsonRobustnessTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/JsonTestMain.cpp
  OWN_MAIN)
