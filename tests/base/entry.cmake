# Run identity, start-up arguments and the single-instance guard.
torva_add_gtest(NAME base_entry
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RunIdentityTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SingleInstanceTest.cpp
  LABELS unit gui)
add_dependencies(test_base_entry setup)
target_compile_definitions(test_base_entry PRIVATE TORVA_SETUP_EXE="$<TARGET_FILE:setup>")
