# The toolkit's commands as a release engineer uses them: keys, configuration
# check, sign and open, packets, channel copies, and their errors.
add_test(NAME publisher.toolkit
  COMMAND ${TORVA_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/toolkit_test.py
          ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/publisher/toolkit)
set_tests_properties(publisher.toolkit PROPERTIES LABELS "publisher;unit" TIMEOUT 600)
