# System queries: OS codes, version resources, time, product registry facts.
torva_add_gtest(NAME base_system
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/OsVersionTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/InstalledProductTest.cpp)
add_dependencies(test_base_system setup)
target_compile_definitions(test_base_system PRIVATE TORVA_SETUP_EXE="$<TARGET_FILE:setup>")
