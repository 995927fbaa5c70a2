# Benchmark of the dialog host: full repaints of the layered 680 x 476 demo
# and the memory and GDI handles after repaints and open/close cycles; a build
# target that prints its figures, not a test.
if(NOT TARGET torva_skin OR NOT COMMAND torva_skin_rc)
  return()
endif()
add_executable(bench_skin_host ${CMAKE_CURRENT_LIST_DIR}/HostBenchmark.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostTestSupport.cpp ${CMAKE_CURRENT_LIST_DIR}/SkinTreeSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data/skin_host.rc)
torva_skin_rc(bench_skin_host)
target_include_directories(bench_skin_host PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(bench_skin_host PRIVATE
  SKIN_HOST_ARTIFACTS="${CMAKE_BINARY_DIR}/artifacts/skin_host")
target_link_libraries(bench_skin_host PRIVATE torva_skin torva_testenv psapi)
target_link_options(bench_skin_host PRIVATE -municode)
