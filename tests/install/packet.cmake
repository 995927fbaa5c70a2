# Packet names from the own file name, and the packet cache in the registry.
torva_add_gtest(NAME install_packet OWN_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PacketNamingTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/OwnNameTableTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PacketCacheTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PacketTestMain.cpp)
# The entry is wmain.
target_link_options(test_install_packet PRIVATE -municode)
