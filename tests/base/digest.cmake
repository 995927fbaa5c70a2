# MD5 and CRC-32 against published test vectors.
torva_add_gtest(NAME base_digest SOURCES ${CMAKE_CURRENT_LIST_DIR}/DigestTest.cpp)
