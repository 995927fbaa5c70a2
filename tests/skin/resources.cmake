# Resources, pools and DPI: resource lookup, DPI scale choice and scaled
# images, fonts, PNG images, the string table. Embeds data/skin_resources.rc.
if(NOT TARGET torva_skin OR NOT COMMAND torva_skin_rc)
  return()  # the skin layer or its resource wiring is not part of this tree
endif()
torva_add_gtest(NAME skin_resources
  SOURCES ResourceLoaderTest.cpp DpiSettingsTest.cpp FontPoolTest.cpp PngPoolTest.cpp
          StringTableTest.cpp SkinTestSupport.cpp data/skin_resources.rc
  LIBS torva_skin
  LABELS unit)
torva_skin_rc(test_skin_resources DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/data/1617.png ${CMAKE_CURRENT_SOURCE_DIR}/data/dpi.png
  ${CMAKE_CURRENT_SOURCE_DIR}/data/paletted_alpha.png ${CMAKE_CURRENT_SOURCE_DIR}/data/grey.png
  ${CMAKE_CURRENT_SOURCE_DIR}/data/skin_mask.bmp)
target_include_directories(test_skin_resources PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
