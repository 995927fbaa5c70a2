# The shipped executables: format, subsystem, manifest and imports. The i686
# copy in dist/ is the shipped one (test.sh builds it first); the x86_64 check
# reads this build's own executable, since only release builds fill dist/.
add_test(NAME package.i686
  COMMAND ${TORVA_PYTHON} ${CMAKE_SOURCE_DIR}/tools/check_exe.py
          ${CMAKE_SOURCE_DIR}/dist/i686/setup.exe i686)
add_test(NAME package.x86_64
  COMMAND ${TORVA_PYTHON} ${CMAKE_SOURCE_DIR}/tools/check_exe.py $<TARGET_FILE:setup> x86_64)
set_tests_properties(package.i686 package.x86_64 PROPERTIES LABELS package)
