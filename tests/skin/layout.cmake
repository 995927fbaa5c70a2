# Layout description: the position language, sizing, content size, linear
# layouts, the window's sections and layouts loaded from text.
if(NOT TARGET torva_skin)
  return()  # the skin layer is not part of this tree
endif()
torva_add_gtest(NAME skin_layout
  SOURCES LayoutPositionTest.cpp LayoutArithmeticTest.cpp LayoutLoadTest.cpp
          SkinTreeSupport.cpp SkinTestSupport.cpp
  LIBS torva_skin
  LABELS unit)
target_include_directories(test_skin_layout PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
