# The shipped executables, checked by tools/check_exe.py. The i686 one is the
# build beside this tree (build/i686, or TORVA_I686_BUILD_DIR), brought up to
# date with the sources first, so the check never reads a stale copy; its
# resources must match this tree's own executable. The x86_64 check reads
# this tree's executable, since only release builds fill dist/.
set(TORVA_I686_BUILD_DIR ${CMAKE_SOURCE_DIR}/build/i686 CACHE PATH
    "The i686 build tree whose executable the package tests check")
set(_i686 ${TORVA_I686_BUILD_DIR})
add_test(NAME package.i686.build
  COMMAND ${TORVA_PYTHON} ${CMAKE_SOURCE_DIR}/tools/build_beside.py
          --source ${CMAKE_SOURCE_DIR} --build ${_i686} --preset i686 --target setup)
set_tests_properties(package.i686.build PROPERTIES FIXTURES_SETUP i686_build LABELS package
  TIMEOUT 3000)
add_test(NAME package.i686
  COMMAND ${TORVA_PYTHON} ${CMAKE_SOURCE_DIR}/tools/check_exe.py ${_i686}/setup.exe i686
          --reference $<TARGET_FILE:setup> --deploy ${_i686}/generated/deploy.json
          --version ${PROJECT_VERSION})
set_tests_properties(package.i686 PROPERTIES FIXTURES_REQUIRED i686_build)
add_test(NAME package.x86_64
  COMMAND ${TORVA_PYTHON} ${CMAKE_SOURCE_DIR}/tools/check_exe.py $<TARGET_FILE:setup> x86_64
          --deploy ${TORVA_GENERATED}/deploy.json --version ${PROJECT_VERSION})
set_tests_properties(package.i686 package.x86_64 PROPERTIES LABELS package)
