# Benchmark (not a test): process start to the first paint of the installer's
# window against a bare Win32 window, and start to product started, with the
# real front end against the local services (on this tree's ports, so not
# while its tests run). Run: cmake --build --preset <p> --target bench_startup
add_executable(bench_startup_exe EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/StartupBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GuiDriver.cpp ${CMAKE_CURRENT_LIST_DIR}/TestChannel.cpp)
target_compile_definitions(bench_startup_exe PRIVATE TORVA_BINARY_DIR="${CMAKE_BINARY_DIR}")
target_link_libraries(bench_startup_exe PRIVATE torva_testenv shell32)
target_link_options(bench_startup_exe PRIVATE -municode)
add_custom_target(bench_startup
  COMMAND ${CMAKE_COMMAND} -E env TORVA_WINEPREFIX=${TORVA_WINEPREFIX}
          ${CMAKE_SOURCE_DIR}/tools/bench_startup.sh
          $<TARGET_FILE:bench_startup_exe> $<TARGET_FILE:setup>
          ${CMAKE_BINARY_DIR}/tools/packets ${TORVA_GENERATED}/deploy.json
          ${CMAKE_BINARY_DIR}/bench
  DEPENDS bench_startup_exe setup packet_exe packet_dll torvapdf
  USES_TERMINAL)
