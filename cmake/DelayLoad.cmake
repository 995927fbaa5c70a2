# Delay-import libraries for system DLLs that are not known DLLs: the program
# does not import them at start, and the loader fetches them on first use,
# after start-up has restricted the DLL search path to the system folder.
#
# torva_delay_import(crypt32) -> imported target delay::crypt32

function(torva_delay_import dll)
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
  add_library(delay::${dll} STATIC IMPORTED GLOBAL)
  set_target_properties(delay::${dll} PROPERTIES IMPORTED_LOCATION ${lib} INTERFACE_LINK_LIBRARIES delayimp)
endfunction()
