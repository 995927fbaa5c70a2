# The local services of tools/, listening on 127.0.0.1 at the ports of the
# build's port base (TORVA_PORT_BASE). Each subsystem's tests name the ones they need.
set(_deploy_json ${TORVA_GENERATED}/deploy.json)

# Report service: decodes report messages, stores accepted ones as JSON lines.
torva_add_service(NAME report PORT ${TORVA_REPORT_PORT}
  COMMAND ${TORVA_PYTHON} ${CMAKE_SOURCE_DIR}/tools/report_service/report_service.py
          --port ${TORVA_REPORT_PORT} --deploy ${_deploy_json}
          --store ${TORVA_SERVICES_DIR}/report_records.jsonl)

# Packet service: serves the files tests put in services/packets (and the
# agreement pages), with switches for slow, broken and lying answers.
torva_add_service(NAME packet PORT ${TORVA_PACKET_PORT}
  COMMAND ${TORVA_PYTHON} ${CMAKE_SOURCE_DIR}/tools/packet_service/packet_service.py
          --port ${TORVA_PACKET_PORT} --root ${TORVA_SERVICES_DIR}/packets
          --docs ${CMAKE_SOURCE_DIR}/tools/packet_service/docs)

# Configuration service: signs the configuration of a company id with the test
# key of the variant; tests install configurations and failure modes through
# its control endpoints.
torva_add_service(NAME config PORT ${TORVA_CONFIG_PORT}
  COMMAND ${TORVA_PYTHON} ${CMAKE_SOURCE_DIR}/tools/config_service/config_service.py
          --port ${TORVA_CONFIG_PORT} --deploy ${_deploy_json}
          --configs ${CMAKE_SOURCE_DIR}/tools/config_service/configs)

# City lookup service: answers the 28-byte city request; each endpoint runs as
# its own service so that tests can make one of them misbehave.
torva_add_service(NAME city1 PORT ${TORVA_CITY_PORT_1}
  COMMAND ${TORVA_PYTHON} ${CMAKE_SOURCE_DIR}/tools/city_service/city_service.py
          --port ${TORVA_CITY_PORT_1} --deploy ${_deploy_json})
torva_add_service(NAME city2 PORT ${TORVA_CITY_PORT_2}
  COMMAND ${TORVA_PYTHON} ${CMAKE_SOURCE_DIR}/tools/city_service/city_service.py
          --port ${TORVA_CITY_PORT_2} --deploy ${_deploy_json})

# Company proxy: forwards to the local services, may demand NTLM sign-in, and
# serves the automatic configuration scripts that name it.
torva_add_service(NAME proxy PORT ${TORVA_PROXY_PORT}
  COMMAND ${TORVA_PYTHON} ${CMAKE_SOURCE_DIR}/tools/proxy_service/proxy_service.py
          --port ${TORVA_PROXY_PORT})
