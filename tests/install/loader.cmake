# Path macros, the module loader, the packets' private run copies and the
# process starters, run against the test packets of tools/packets.
torva_add_gtest(NAME install_loader
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PathMacrosTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/LoaderTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RunCopyTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/LauncherTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FolderAcl.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FolderLink.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DownloadCallbackTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PacketFixture.cpp
          ${CMAKE_CURRENT_LIST_DIR}/InstallTestMain.cpp
  OWN_MAIN)
target_compile_definitions(test_install_loader PRIVATE
  TORVA_PACKETS_DIR="${CMAKE_BINARY_DIR}/tools/packets")
add_dependencies(test_install_loader packet_exe packet_dll torvapdf)
