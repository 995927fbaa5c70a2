# The shipped executables: format, subsystem, manifest and imports.
foreach(_arch i686 x86_64)
  add_test(NAME package.${_arch}
    COMMAND ${TORVA_PYTHON} ${CMAKE_SOURCE_DIR}/tools/check_exe.py
            ${CMAKE_SOURCE_DIR}/dist/${_arch}/setup.exe ${_arch})
  set_tests_properties(package.${_arch} PROPERTIES LABELS package)
endforeach()
