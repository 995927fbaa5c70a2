# The local services of tools/, listening on 127.0.0.1 at the ports of the
# deployment settings. Each subsystem's tests name the ones they need.
set(_deploy_json ${TORVA_GENERATED}/deploy.json)

# Report service: decodes report messages, stores accepted ones as JSON lines.
torva_add_service(NAME report PORT 18233
  COMMAND ${TORVA_PYTHON} ${CMAKE_SOURCE_DIR}/tools/report_service/report_service.py
          --port 18233 --deploy ${_deploy_json}
          --store ${TORVA_SERVICES_DIR}/report_records.jsonl)

# Packet service: serves the files tests put in services/packets (and the
# agreement pages), with switches for slow, broken and lying answers.
torva_add_service(NAME packet PORT 18232
  COMMAND ${TORVA_PYTHON} ${CMAKE_SOURCE_DIR}/tools/packet_service/packet_service.py
          --port 18232 --root ${TORVA_SERVICES_DIR}/packets
          --docs ${CMAKE_SOURCE_DIR}/tools/packet_service/docs)
