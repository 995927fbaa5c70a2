# City lookup: the byte protocol and reply checks, the VPN test against a fake
# enumeration, and mutated replies.
torva_add_gtest(NAME city
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CityProtocolTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CityReplyRobustnessTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/VpnCheckTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CityTestMain.cpp
  OWN_MAIN)
# The whole lookup against the local city service on both endpoints.
torva_add_gtest(NAME city_service
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CityLookupTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CityTestMain.cpp
  OWN_MAIN LABELS net SERVICES city1 city2)
