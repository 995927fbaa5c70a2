# Style classes: attribute reading, defaults, the style table and the
# program's style resource. Embeds data/skin_resources.rc.
if(NOT TARGET torva_skin OR NOT COMMAND torva_skin_rc)
  return()  # the skin layer or its resource wiring is not part of this tree
endif()
torva_add_gtest(NAME skin_style
  SOURCES StyleTest.cpp StyleTableTest.cpp data/skin_resources.rc
  LIBS torva_skin
  LABELS unit)
torva_skin_rc(test_skin_style)
target_include_directories(test_skin_style PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
