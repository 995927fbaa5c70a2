# Resources on the display (under Xvfb): the hidden DPI window, and the
# program's Chinese texts drawn with the pool's fonts. Needs the test prefix's
# CJK font (scripts/wine-run.sh --init). Screenshot: artifacts/skin_resources.
if(NOT TARGET torva_skin OR NOT COMMAND torva_skin_rc)
  return()  # the skin layer or its resource wiring is not part of this tree
endif()
torva_add_gtest(NAME skin_resources_gui
  SOURCES ResourcesWindowTest.cpp SkinTestSupport.cpp SkinTreeSupport.cpp data/skin_resources.rc
  LIBS torva_skin
  LABELS gui)
torva_skin_rc(test_skin_resources_gui)
target_include_directories(test_skin_resources_gui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
