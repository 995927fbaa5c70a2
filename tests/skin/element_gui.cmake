# The element tree in a real window: the test layout painted by a minimal host,
# screenshots kept in <build>/artifacts/skin_tree, hover driven by xdotool.
if(NOT TARGET torva_skin)
  return()  # the skin layer is not part of this tree
endif()
torva_add_gtest(NAME skin_element_gui
  SOURCES ElementWindowTest.cpp SkinTreeSupport.cpp
  LIBS torva_skin
  LABELS gui)
target_include_directories(test_skin_element_gui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
