# Window tree and control base: attributes, state bits, the handle registry,
# hit testing, notifications and painting into memory bitmaps.
if(NOT TARGET torva_skin)
  return()  # the skin layer is not part of this tree
endif()
torva_add_gtest(NAME skin_element
  SOURCES ElementAttributeTest.cpp ElementTreeTest.cpp ElementHitTest.cpp ElementPaintTest.cpp
          SkinTreeSupport.cpp
  LIBS torva_skin
  LABELS unit)
target_include_directories(test_skin_element PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
