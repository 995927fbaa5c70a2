# Proxy settings: registry resolution as a table, and one request through a
# local stand-in proxy.
torva_add_gtest(NAME proxy
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProxySettingsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ProxyTestMain.cpp
  OWN_MAIN LIBS ws2_32)
