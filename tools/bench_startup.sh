#!/bin/sh
# Benchmark of the front end's start: process start to the first paint of its
# window against a bare Win32 window, and start to product started, against the
# local services on the ports of the build's port base (so not while that
# build's tests run).
# Usage: bench_startup.sh BENCH_EXE SETUP_EXE PACKETS_DIR DEPLOY_JSON WORK_DIR [runs]
#   (TORVA_WINEPREFIX as for tests; a private Xvfb when $DISPLAY is unset)
set -eu
bench=$1 setup=$2 packets=$3 deploy=$4 work=$5 runs=${6:-7}
here=$(cd "$(dirname "$0")" && pwd)
run="$here/../scripts/wine-run.sh"
py=/usr/bin/python3
export TORVA_SERVICES_DIR="$work/services"
mkdir -p "$TORVA_SERVICES_DIR/packets"
winpath() { printf 'Z:%s' "$1" | tr '/' '\\'; }

svc() { action=$1; shift; "$py" "$here/svcctl.py" "$action" --dir "$TORVA_SERVICES_DIR" "$@"; }
xvfb=
stop() {
  for name in config packet report; do svc stop --name $name >/dev/null 2>&1 || true; done
  # The wine server holds our output open: a build tool running this script
  # would wait for it to time out.
  WINEPREFIX="$TORVA_WINEPREFIX" /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
}
trap stop EXIT
port() { "$py" -c 'import json, sys; print(json.load(open(sys.argv[1]))["services"][sys.argv[2]])' "$deploy" "$1"; }
report_port=$(port report_port) packet_port=$(port packet_port) config_port=$(port config_port)
svc start --name report --port "$report_port" -- "$py" "$here/report_service/report_service.py" \
  --port "$report_port" --deploy "$deploy" --store "$TORVA_SERVICES_DIR/report_records.jsonl"
svc start --name packet --port "$packet_port" -- "$py" "$here/packet_service/packet_service.py" \
  --port "$packet_port" --root "$TORVA_SERVICES_DIR/packets" --docs "$here/packet_service/docs"
svc start --name config --port "$config_port" -- "$py" "$here/config_service/config_service.py" \
  --port "$config_port" --deploy "$deploy" --configs "$here/config_service/configs"
if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:88
  Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
fi
"$run" --init
"$run" "$bench" "$(winpath "$setup")" "$packets" "$runs" 2>/dev/null
