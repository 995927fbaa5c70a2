# torva_link_c_runtime_without_unwind_tables(<target>)
#
# Links <target> against copies of the C runtime libraries (start-up support,
# mingw extensions, the C library's import extras, POSIX threads, libgcc's
# arithmetic helpers) without their unwind tables. No exception passes through
# C code: an exception that would reach such a frame ends in std::terminate
# either way. And on PE an object's .eh_frame keeps every function of that
# object alive against the linker's section garbage collection. The C++
# runtime and the unwinder keep theirs. The copies come first on the library
# search path, ahead of the toolchain's own.
function(torva_link_c_runtime_without_unwind_tables target)
  set(dir ${CMAKE_BINARY_DIR}/c-runtime-no-unwind)
  file(MAKE_DIRECTORY ${dir})
  foreach(lib libmingw32.a libmingwex.a libmsvcrt.a libpthread.a libgcc.a)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${lib}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      message(FATAL_ERROR "the toolchain has no ${lib}")
    endif()
    execute_process(COMMAND ${TORVA_TRIPLE}-objcopy --remove-section=.eh_frame ${path} ${dir}/${lib}
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "cannot copy ${path} without its unwind tables")
    endif()
  endforeach()
  target_link_options(${target} PRIVATE -L${dir})
endfunction()
