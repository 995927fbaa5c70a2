# The folder order inside the skin layer (tools/check_layers.py, run on the
# tree by the `layers` test), checked on small trees made for the purpose.
add_test(NAME skin_folders
  COMMAND ${TORVA_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/check_skin_folders_test.py ${CMAKE_SOURCE_DIR})
set_tests_properties(skin_folders PROPERTIES LABELS unit)
