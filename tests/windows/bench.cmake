# Start to first paint of the main window against a bare Win32 window; a build
# target, not a test: bench_first_paint.exe [runs] under wine64.
if(NOT COMMAND torva_skin_rc)
  return()
endif()
add_executable(bench_first_paint WIN32 ${CMAKE_CURRENT_LIST_DIR}/FirstPaintBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data/windows_gui.rc)
torva_skin_rc(bench_first_paint)
target_include_directories(bench_first_paint PRIVATE ${CMAKE_SOURCE_DIR}/resources)
target_link_libraries(bench_first_paint PRIVATE torva_windows)
target_link_options(bench_first_paint PRIVATE -municode -mconsole)
