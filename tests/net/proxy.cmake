# Proxy settings: registry resolution as a table, the automatic configuration's
# resolution against a stand-in system, and requests through local stand-in proxies.
torva_add_gtest(NAME proxy
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProxySettingsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/AutoProxyTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ProxyTestMain.cpp
  OWN_MAIN LIBS ws2_32)

# Transfers behind the local company proxy: its NTLM sign-in and the system's
# automatic configuration scripts. One test at a time may drive the proxy.
torva_add_gtest(NAME net_proxy OWN_MAIN LABELS net SERVICES proxy packet
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DownloadFixture.cpp
          ${CMAKE_CURRENT_LIST_DIR}/NetProxyTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DownloadTestMain.cpp)
set_property(TEST net_proxy APPEND PROPERTY RESOURCE_LOCK proxy_service)
