# The toolkit's commands as a release engineer uses them: keys, configuration
# check, sign and open, packets, channel copies, and their errors.
add_test(NAME publisher.toolkit
  COMMAND ${TORVA_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/toolkit_test.py
          ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/publisher/toolkit)
set_tests_properties(publisher.toolkit PROPERTIES LABELS publisher TIMEOUT 600)

# The round trip through this build, whose settings the toolkit made: a
# configuration signed by the toolkit and served as it is, a silent install of
# a channel copy named by the toolkit; changed, foreign and cut bodies refused
# by the toolkit and by the installer. It installs the product in the prefix,
# as the window tests do, so it runs alone with them.
if(TORVA_ARCH STREQUAL "x86_64")
  add_test(NAME publisher.roundtrip
    COMMAND ${TORVA_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/roundtrip_test.py
            ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} $<TARGET_FILE:setup>
            ${CMAKE_BINARY_DIR}/tools/packets ${TORVA_WINE_RUN}
            ${CMAKE_BINARY_DIR}/publisher/roundtrip)
  set_tests_properties(publisher.roundtrip PROPERTIES
    LABELS "publisher;net"
    ENVIRONMENT "${TORVA_TEST_ENVIRONMENT}"
    FIXTURES_REQUIRED "wineprefix;display;svc.config;svc.packet;svc.report"
    RESOURCE_LOCK "packet_service;display"
    TIMEOUT 900)
endif()

# Authenticode with a certificate made in the test, on the shipped (i686)
# executable of the build beside this tree (brought up to date by the
# package tests' fixture), which must still pass every check of check_exe.py.
if(TORVA_ARCH STREQUAL "x86_64")
  add_test(NAME publisher.authenticode
    COMMAND ${TORVA_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/authenticode_test.py
            ${CMAKE_SOURCE_DIR} ${TORVA_I686_BUILD_DIR}/setup.exe i686 $<TARGET_FILE:setup>
            ${TORVA_I686_BUILD_DIR}/generated/deploy.json ${PROJECT_VERSION}
            ${CMAKE_BINARY_DIR}/publisher/authenticode)
  set_tests_properties(publisher.authenticode PROPERTIES
    LABELS "publisher;package" FIXTURES_REQUIRED i686_build TIMEOUT 600)
endif()
