# Control catalogue: kind names, the factories' order, and the behaviour of
# the controls driven by host messages and painted into canvases. Embeds the
# program's skins and images with the host's demo styles (data/skin_host.rc).
if(NOT TARGET torva_skin OR NOT COMMAND torva_skin_rc)
  return()  # the skin layer or its resource wiring is not part of this tree
endif()
torva_add_gtest(NAME skin_controls
  SOURCES ControlsTest.cpp KindTraitsTest.cpp HostTestSupport.cpp SkinTreeSupport.cpp data/skin_host.rc
  LIBS torva_skin
  LABELS unit)
torva_skin_rc(test_skin_controls DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/host_styles.xml
  ${CMAKE_CURRENT_SOURCE_DIR}/data/host_demo.xml ${CMAKE_CURRENT_SOURCE_DIR}/data/host_layered.xml)
target_include_directories(test_skin_controls PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(test_skin_controls PRIVATE
  SKIN_HOST_ARTIFACTS="${CMAKE_BINARY_DIR}/artifacts/skin_host")
