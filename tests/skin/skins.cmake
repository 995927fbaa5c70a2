# Skins: the png skin's frame, three-part, nine-part and mirrored draws judged
# by pixels in a memory bitmap, the piece arithmetic, the skin table, and the
# program's own skin XML with its images. Embeds data/skin_skins.rc.
if(NOT TARGET torva_skin OR NOT COMMAND torva_skin_rc)
  return()  # the skin layer or its resource wiring is not part of this tree
endif()
torva_add_gtest(NAME skin_skins
  SOURCES SkinPiecesTest.cpp PngSkinTest.cpp ColourSkinTest.cpp BitmapSkinTest.cpp SkinTableTest.cpp
          SkinSheetTest.cpp PngSkinDpiTest.cpp SkinTestSupport.cpp
          data/skin_skins.rc
  LIBS torva_skin
  LABELS unit)
torva_skin_rc(test_skin_skins DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/data/skin_strip.png ${CMAKE_CURRENT_SOURCE_DIR}/data/skin_three.png
  ${CMAKE_CURRENT_SOURCE_DIR}/data/skin_nine.png ${CMAKE_CURRENT_SOURCE_DIR}/data/skin_halves.png
  ${CMAKE_CURRENT_SOURCE_DIR}/data/skin_nine.bmp ${CMAKE_CURRENT_SOURCE_DIR}/data/skin_mask.bmp
  ${CMAKE_CURRENT_SOURCE_DIR}/data/skin_nine_dpi.png)
target_include_directories(test_skin_skins PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
