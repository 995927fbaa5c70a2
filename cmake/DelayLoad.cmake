# Delay-import libraries for system DLLs that are not known DLLs: the program
# does not import them at start, and the loader fetches them on first use,
# after start-up has restricted the DLL search path to the system folder.
#
# torva_delay_import(crypt32 [KEEP Function...]) -> imported target delay::crypt32
#
# KEEP names the functions called only through their dllimport declarations
# (call *__imp_Name). The i686 linker drops the code of a delay-import member
# whose own symbol nobody references, loading thunk included, and leaves the
# function's address slot 0: the first call jumps to address 0. A reference
# from the command line keeps it. tools/check_exe.py fails an image with a
# slot left 0, so a function missing here shows in the package check.

function(torva_delay_import dll)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "KEEP")
  if(TARGET delay::${dll})
    return()
  endif()
  set(dir ${CMAKE_BINARY_DIR}/delayload)
  set(def ${dir}/${dll}.def)
  set(lib ${dir}/lib${dll}_delay.a)
  file(MAKE_DIRECTORY ${dir})
  find_library(_import_${dll} NAMES lib${dll}.a REQUIRED NO_CACHE)
  execute_process(COMMAND ${CMAKE_NM} ${_import_${dll}} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot list ${_import_${dll}}")
  endif()
  # "__imp_Name" (x64) or "__imp__Name@N" (x86) -> a .def export line.
  string(REGEX MATCHALL "I __imp__?[A-Za-z0-9_@?$]+" entries "${symbols}")
  list(TRANSFORM entries REPLACE "^I __imp_" "")
  if(TORVA_ARCH STREQUAL "i686")
    list(TRANSFORM entries REPLACE "^_" "")
  endif()
  list(REMOVE_DUPLICATES entries)
  list(JOIN entries "\n" body)
  file(WRITE ${def} "LIBRARY ${dll}.dll\nEXPORTS\n${body}\n")
  set(kill_at "")
  if(TORVA_ARCH STREQUAL "i686")
    set(kill_at -k)
  endif()
  execute_process(COMMAND ${TORVA_TRIPLE}-dlltool --input-def ${def} --output-delaylib ${lib} ${kill_at}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dlltool failed for ${dll}")
  endif()
  set(keep "")
  foreach(name IN LISTS arg_KEEP)
    set(found ${entries})
    list(FILTER found INCLUDE REGEX "^${name}(@[0-9]+)?$")
    if(NOT found)
      message(FATAL_ERROR "${dll} exports no ${name}")
    endif()
    list(GET found 0 symbol)
    if(TORVA_ARCH STREQUAL "i686")
      set(symbol _${symbol})
    endif()
    list(APPEND keep "LINKER:--undefined=${symbol}")
  endforeach()
  add_library(delay::${dll} STATIC IMPORTED GLOBAL)
  set_target_properties(delay::${dll} PROPERTIES IMPORTED_LOCATION ${lib} INTERFACE_LINK_LIBRARIES delayimp
                        INTERFACE_LINK_OPTIONS "${keep}")
endfunction()
