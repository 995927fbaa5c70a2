# Dialog host: the demo layouts run modally on the display, driven with
# xdotool at element positions (hover, press, click, link, check box, header
# drag, Enter and Escape), the layered window's GDI+ text and drop shadow, and
# the element operations by id. Screenshots: <build>/artifacts/skin_host.
if(NOT TARGET torva_skin OR NOT COMMAND torva_skin_rc)
  return()  # the skin layer or its resource wiring is not part of this tree
endif()
torva_add_gtest(NAME skin_host_gui
  SOURCES HostWindowTest.cpp HostOperationsTest.cpp HostReloadTest.cpp FocusAccessTest.cpp
          HostTestSupport.cpp SkinTreeSupport.cpp
          data/skin_host.rc
  LIBS torva_skin
  LABELS gui)
torva_skin_rc(test_skin_host_gui DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/host_styles.xml
  ${CMAKE_CURRENT_SOURCE_DIR}/data/host_demo.xml ${CMAKE_CURRENT_SOURCE_DIR}/data/host_layered.xml)
target_include_directories(test_skin_host_gui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(test_skin_host_gui PRIVATE
  SKIN_HOST_ARTIFACTS="${CMAKE_BINARY_DIR}/artifacts/skin_host")
