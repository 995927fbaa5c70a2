# Benchmark of loading, laying out and painting a 200-element layout; a build
# target that prints its figures, not a test.
if(NOT TARGET torva_skin)
  return()
endif()
add_executable(bench_skin_layout ${CMAKE_CURRENT_LIST_DIR}/LayoutBenchmark.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SkinTreeSupport.cpp)
target_include_directories(bench_skin_layout PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(bench_skin_layout PRIVATE torva_skin torva_testenv)
target_link_options(bench_skin_layout PRIVATE -municode)
