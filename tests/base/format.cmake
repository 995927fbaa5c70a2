# Number and printf-style texts and whole per cents made without the C++ runtime's formatter,
# against that formatter.
torva_add_gtest(NAME base_format SOURCES ${CMAKE_CURRENT_LIST_DIR}/FormatTest.cpp)
