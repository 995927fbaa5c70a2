# Skin framework resources: resources/skin/skin.rc embeds the skin, style,
# string-table and layout XML and every PNG image as language zh-CN (2052).
#
# The PNG list is generated at configure time: each resources/skin/png/<id>.png
# (file stem = decimal resource id) becomes `<id> PNG "<path>"` in
# ${TORVA_GENERATED}/skin_png.rc, which skin.rc includes. Adding an image only
# needs a re-configure (the glob is CONFIGURE_DEPENDS).
#
# torva_skin_rc(<target> [DEPENDS file ...])
#   For any executable that lists a .rc file among its sources: lets that .rc
#   find "skin/..." files (resources/ include directory) and the generated PNG
#   list, and recompiles it when a skin resource (or a DEPENDS file) changes,
#   since windres reports no dependencies of its own.
#
# Test executables embed their own resources the same way, for example in
# tests/skin/<name>.cmake:
#   torva_add_gtest(NAME skin_x SOURCES XTest.cpp data/skin_x.rc LIBS torva_skin)
#   torva_skin_rc(test_skin_x DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/x.xml)
#   target_include_directories(test_skin_x PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
# and in data/skin_x.rc (paths relative to an include directory):
#   LANGUAGE LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED
#   10002 XML "skin/strings.xml"
#   11001 XML "data/x.xml"
# The lookup is by type name and id; "XML"/"PNG" match "xml"/"png" because
# resource type names are compared without regard to case.

set(TORVA_SKIN_RESOURCES ${CMAKE_CURRENT_LIST_DIR})

file(GLOB _torva_skin_pngs CONFIGURE_DEPENDS ${TORVA_SKIN_RESOURCES}/png/*.png)
set(_torva_skin_png_rc "// Generated from resources/skin/png/*.png; do not edit.\n")
foreach(_png IN LISTS _torva_skin_pngs)
  get_filename_component(_id ${_png} NAME_WE)
  if(_id MATCHES "^[0-9]+$")
    string(APPEND _torva_skin_png_rc "${_id} PNG \"${_png}\"\n")
  else()
    message(WARNING "Skin image ${_png} is not named <id>.png; it is not embedded")
  endif()
endforeach()
# The same images drawn for scaled screens: png125/, png150/, png200/ become
# resource types PNG125, PNG150, PNG200 with the image's id.
foreach(_rate IN ITEMS 125 150 200)
  file(GLOB _scaled CONFIGURE_DEPENDS ${TORVA_SKIN_RESOURCES}/png${_rate}/*.png)
  foreach(_png IN LISTS _scaled)
    get_filename_component(_id ${_png} NAME_WE)
    if(_id MATCHES "^[0-9]+$")
      string(APPEND _torva_skin_png_rc "${_id} PNG${_rate} \"${_png}\"\n")
    endif()
  endforeach()
endforeach()
file(CONFIGURE OUTPUT ${TORVA_GENERATED}/skin_png.rc CONTENT "${_torva_skin_png_rc}")

file(GLOB_RECURSE TORVA_SKIN_RESOURCE_FILES CONFIGURE_DEPENDS
  ${TORVA_SKIN_RESOURCES}/*.xml ${TORVA_SKIN_RESOURCES}/*.png ${TORVA_SKIN_RESOURCES}/*.rc)

function(torva_skin_rc target)
  cmake_parse_arguments(R "" "" "DEPENDS" ${ARGN})
  target_include_directories(${target} PRIVATE ${TORVA_GENERATED} ${TORVA_SKIN_RESOURCES}/..)
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  foreach(_source IN LISTS _sources)
    if(_source MATCHES "\\.rc$")
      get_filename_component(_source ${_source} ABSOLUTE BASE_DIR ${_dir})
      set_property(SOURCE ${_source} TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS
        ${TORVA_SKIN_RESOURCE_FILES} ${TORVA_GENERATED}/skin_png.rc ${R_DEPENDS})
    endif()
  endforeach()
endfunction()
