# Imported targets for the static libraries built by scripts/bootstrap.sh.
set(_deps_file ${TORVA_DEPS_CACHE}/${TORVA_ARCH}/deps.cmake)
if(NOT EXISTS ${_deps_file})
  message(FATAL_ERROR "Dependencies for ${TORVA_ARCH} are missing: run scripts/bootstrap.sh ${TORVA_ARCH}")
endif()
include(${_deps_file})
include(${CMAKE_CURRENT_LIST_DIR}/DelayLoad.cmake)
# The transfer library's certificate calls, all through dllimport declarations.
torva_delay_import(crypt32 KEEP
  CertAddCertificateContextToStore CertCloseStore CertCreateCertificateChainEngine
  CertEnumCertificatesInStore CertFindCertificateInStore CertFindExtension
  CertFreeCertificateChain CertFreeCertificateChainEngine CertFreeCertificateContext
  CertGetCertificateChain CertGetNameStringA CertOpenStore CryptDecodeObjectEx CryptQueryObject
  CryptStringToBinaryA PFXImportCertStore)
torva_delay_import(bcrypt)

add_library(torva::crypto STATIC IMPORTED GLOBAL)
set_target_properties(torva::crypto PROPERTIES
  IMPORTED_LOCATION ${TORVA_OPENSSL_ROOT}/lib/libcrypto.a
  INTERFACE_INCLUDE_DIRECTORIES ${TORVA_OPENSSL_ROOT}/include
  INTERFACE_LINK_LIBRARIES "ws2_32;advapi32;user32")

add_library(torva::curl STATIC IMPORTED GLOBAL)
set_target_properties(torva::curl PROPERTIES
  IMPORTED_LOCATION ${TORVA_CURL_ROOT}/lib/libcurl.a
  INTERFACE_INCLUDE_DIRECTORIES ${TORVA_CURL_ROOT}/include
  INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB
  INTERFACE_LINK_LIBRARIES "ws2_32;delay::crypt32;delay::bcrypt;advapi32")

add_library(torva::tinyxml STATIC IMPORTED GLOBAL)
set_target_properties(torva::tinyxml PROPERTIES
  IMPORTED_LOCATION ${TORVA_TINYXML_ROOT}/lib/libtinyxml.a
  INTERFACE_INCLUDE_DIRECTORIES ${TORVA_TINYXML_ROOT}/include)

find_library(TORVA_ZLIB NAMES libz.a z REQUIRED)
find_path(TORVA_ZLIB_INCLUDE zlib.h REQUIRED)
add_library(torva::zlib STATIC IMPORTED GLOBAL)
set_target_properties(torva::zlib PROPERTIES
  IMPORTED_LOCATION ${TORVA_ZLIB}
  INTERFACE_INCLUDE_DIRECTORIES ${TORVA_ZLIB_INCLUDE})

if(TORVA_BUILD_TESTS)
  add_library(torva::gtest STATIC IMPORTED GLOBAL)
  set_target_properties(torva::gtest PROPERTIES
    IMPORTED_LOCATION ${TORVA_GTEST_ROOT}/lib/libgtest.a
    INTERFACE_INCLUDE_DIRECTORIES ${TORVA_GTEST_ROOT}/include)
  add_library(torva::gmock STATIC IMPORTED GLOBAL)
  set_target_properties(torva::gmock PROPERTIES
    IMPORTED_LOCATION ${TORVA_GTEST_ROOT}/lib/libgmock.a
    INTERFACE_LINK_LIBRARIES torva::gtest)
  add_library(torva::gtest_main STATIC IMPORTED GLOBAL)
  set_target_properties(torva::gtest_main PROPERTIES
    IMPORTED_LOCATION ${TORVA_GTEST_ROOT}/lib/libgtest_main.a
    INTERFACE_LINK_LIBRARIES torva::gtest)
endif()
