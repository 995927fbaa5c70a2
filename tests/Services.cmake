# The local services of tools/, listening on 127.0.0.1 at the ports of the
# deployment settings. Each subsystem's tests name the ones they need.
set(_deploy_json ${TORVA_GENERATED}/deploy.json)
