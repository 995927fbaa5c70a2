# The install configuration, condition expressions and check leaves.

set(_rules_gen ${CMAKE_CURRENT_BINARY_DIR}/generated)
set(_deploy_json ${TORVA_GENERATED}/deploy.json)
set(_publish ${CMAKE_SOURCE_DIR}/publisher/publish)
file(GLOB _publisher_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/publisher/torvapub/*.py
     ${CMAKE_SOURCE_DIR}/publisher/torvapub/*.json)

# Signed bodies made with this build's test key, for the offline tests and the
# benchmark: the sample configuration and a 64 KB one.
add_custom_command(
  OUTPUT ${_rules_gen}/sample.body
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_rules_gen}
  COMMAND ${TORVA_PYTHON} ${_publish} config sign --deploy ${_deploy_json} --variant 0
          -o ${_rules_gen}/sample.body ${CMAKE_SOURCE_DIR}/tools/config_service/configs/240.xml
  DEPENDS ${_deploy_json} ${_publisher_sources} ${CMAKE_SOURCE_DIR}/tools/config_service/configs/240.xml
  COMMENT "Signing the sample configuration")
add_custom_command(
  OUTPUT ${_rules_gen}/bench.xml ${_rules_gen}/bench.body
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_rules_gen}
  COMMAND ${TORVA_PYTHON} ${CMAKE_SOURCE_DIR}/tools/config_service/make_bench_config.py
          --deploy ${_deploy_json} ${_rules_gen}/bench.xml
  COMMAND ${TORVA_PYTHON} ${_publish} config sign --deploy ${_deploy_json} --variant 0
          -o ${_rules_gen}/bench.body ${_rules_gen}/bench.xml
  DEPENDS ${_deploy_json} ${_publisher_sources}
          ${CMAKE_SOURCE_DIR}/tools/config_service/make_bench_config.py
  COMMENT "Signing the benchmark configuration")
add_custom_target(rules_signed_configs DEPENDS ${_rules_gen}/sample.body ${_rules_gen}/bench.body)
add_dependencies(rules_signed_configs torva_base)

torva_add_gtest(NAME rules
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/RsaPublicTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ConfigDecodingTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ConfigParseTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ExpressionTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/EvaluateConditionTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CheckLeafTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/RulesRobustnessTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/GrammarTableTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/RulesTestSupport.cpp
  LABELS unit)
add_dependencies(test_rules rules_signed_configs)

torva_add_gtest(NAME rules_config_http
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/LoadConfigHttpTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/RulesTestSupport.cpp
  LABELS net
  SERVICES config)
# Its tampering cases count the blocks of the signed sample.
add_dependencies(test_rules_config_http rules_signed_configs)

# The configuration fetch behind the local company proxy; one test at a time
# may drive the proxy.
torva_add_gtest(NAME rules_config_proxy
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ConfigProxyTest.cpp
  LABELS net
  SERVICES config proxy)
set_property(TEST rules_config_proxy APPEND PROPERTY RESOURCE_LOCK proxy_service)

# Timing of decoding and parsing a 64 KB configuration and of condition
# evaluation; run by hand, not by CTest.
add_executable(bench_rules ${CMAKE_CURRENT_SOURCE_DIR}/RulesBenchmark.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/RulesTestSupport.cpp)
target_link_libraries(bench_rules PRIVATE torva_rules torva_testenv)
target_link_options(bench_rules PRIVATE -municode)
add_dependencies(bench_rules rules_signed_configs)
