# The install controller and its worker end to end, against the local
# configuration, packet and report services and the test packets.
torva_add_gtest(NAME install_controller LABELS net SERVICES config packet report
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ControllerTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ControllerFixture.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PacketFixture.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FolderLink.cpp
          ${CMAKE_CURRENT_LIST_DIR}/InstallTestMain.cpp
  OWN_MAIN)
target_compile_definitions(test_install_controller PRIVATE
  TORVA_PACKETS_DIR="${CMAKE_BINARY_DIR}/tools/packets")
add_dependencies(test_install_controller packet_exe packet_dll packet_exe_swapped
                 packet_dll_swapped torvapdf)
# The services' installed configurations and switches are shared state.
set_tests_properties(install_controller PROPERTIES RESOURCE_LOCK packet_service)
