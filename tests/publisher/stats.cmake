# The publisher's statistics service: Python tests over real sockets, on ports
# 40 to 79 after the build's port base; ClickHouse and the browser are plain
# processes the tests start and end themselves.
set(_publisher_env "TORVA_SOURCE_DIR=${CMAKE_SOURCE_DIR}")

add_test(NAME stats_service
  COMMAND ${TORVA_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/stats_service_test.py
          ${CMAKE_BINARY_DIR}/publisher_tests/service ${TORVA_PORT_BASE})
add_test(NAME stats_clickhouse
  COMMAND ${TORVA_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/stats_clickhouse_test.py
          ${CMAKE_BINARY_DIR}/publisher_tests/clickhouse ${TORVA_PORT_BASE})
add_test(NAME stats_dashboard
  COMMAND ${TORVA_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/stats_dashboard_test.py
          ${CMAKE_BINARY_DIR}/publisher_tests/dashboard ${TORVA_PORT_BASE})
set_tests_properties(stats_service stats_clickhouse stats_dashboard PROPERTIES
  LABELS "publisher" ENVIRONMENT "${_publisher_env}" TIMEOUT 600)
