#!/usr/bin/env bash
# Installs everything, builds the front end, starts the local services and runs
# the installer against them under wine64.
#   scripts/run.sh              show the window on $DISPLAY (or a private Xvfb
#                               with a screenshot in build/demo/screenshot.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# wait_for SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds;
# false when SECONDS passed first.
wait_for() {
  local end=$(( $(date +%s) + $1 )); shift
  until "$@"; do
    [ "$(date +%s)" -lt "$end" ] || return 1
    sleep 0.1
  done
}

"$root/scripts/bootstrap.sh" x86_64 i686
publish="$root/publisher/publish"
# The demo is a vendor's build: its keys and settings come from the toolkit,
# made once (the addresses of the local services from deploy/local.ini) and
# reused by later runs.
keys="$root/build/x86_64-release/keys"
[ -f "$keys/deploy.ini" ] || "$publish" keys new "$keys" --settings "$root/deploy/local.ini"
cmake --preset x86_64-release -DTORVA_DEPLOY_SETTINGS="$keys/deploy.ini" >/dev/null
# The front end and the test packets; the tests are built by scripts/test.sh.
cmake --build --preset x86_64-release --target setup packet_exe packet_dll torvapdf
cmake --preset i686 >/dev/null
cmake --build --preset i686

build="$root/build/x86_64-release"
demo="$build/demo"
mkdir -p "$demo"
export TORVA_WINEPREFIX="$build/wineprefix"
export TORVA_SERVICES_DIR="$demo/services"

# The configuration of company 240 names the test packets by their real digests.
/usr/bin/python3 "$root/tools/demo_setup.py" "$TORVA_SERVICES_DIR/packets" "$demo/configs" \
  "$build/tools/packets" \
  "$build/generated/deploy.json"
# Checked and signed by the toolkit; the configuration service serves the body as it is.
"$publish" config sign "$demo/configs/240.xml" --key "$keys/config_private.pem" \
  -o "$demo/configs/240.body"
# shellcheck source=scripts/demo-services.sh
. "$root/scripts/demo-services.sh"
start_demo_services "$build" "$demo/configs"
own_display=
if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:89
  Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  own_display=$!
  wait_for 30 xdpyinfo >/dev/null 2>&1 || { echo "Xvfb on $DISPLAY did not start" >&2; exit 1; }
fi
cleanup() {
  stop_demo_services
  WINEPREFIX="$TORVA_WINEPREFIX" /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  [ -n "$own_display" ] && kill "$own_display" 2>/dev/null || true
}
trap cleanup EXIT

"$root/scripts/wine-run.sh" --init
# Each demo starts afresh: without the product an earlier run installed (the
# installer would only offer to open it) and with this run's reports only.
rm -rf "$TORVA_WINEPREFIX/drive_c/Program Files/torvapdf"
# The file name carries the channel: company 240, try number 12, version
# 1.2.3.4, channel tag demo01; the toolkit names this build's own copy (its
# keys match its services) so that the installer reads exactly that back.
rm -f "$demo"/TorvaPDF_*.exe
named=$("$publish" stub "$build/setup.exe" --cid 240 --tid 12 --version 1.2.3.4 --tag demo01 \
  -o "$demo")
echo "$named"
exe=${named%%$'\n'*}
echo "== starting the installer ($exe) on display $DISPLAY"
"$root/scripts/wine-run.sh" "$exe" &
setup_pid=$!
if [ -n "$own_display" ]; then
  # Headless: play the user at the elements' positions (client coordinates of
  # the 680 x 476 main window) and keep a picture of each page.
  # Each step waits for what the user would see: the window, its height, a
  # painted area (more than one colour in it), a report at the service.
  shot() { import -display "$DISPLAY" -window root "$demo/$1.png" && echo "screenshot: $demo/$1.png"; }
  click() { xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1; }
  height_is() { xdotool getwindowgeometry --shell "$wid" | grep -qx "HEIGHT=$1"; }
  painted() {  # painted X Y W H (client coordinates)
    [ "$(import -display "$DISPLAY" -window root -crop "$3x$4+$((X + $1))+$((Y + $2))" +repage \
         -format %k info: 2>/dev/null || echo 0)" -gt 1 ]
  }
  ended() { ! kill -0 "$setup_pid" 2>/dev/null; }
  reported() {  # a machine's step $1 with result 0, as the statistics service counted it
    curl -sf "http://127.0.0.1:$stats_admin/api/funnel" | /usr/bin/python3 -c 'import json, sys
sys.exit(not any(s["action"] == int(sys.argv[1]) and s["machines"] for s in json.load(sys.stdin)["steps"]))' "$1"
  }
  wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'TorvaPDF' | head -n 1) || true
  if [ -n "$wid" ]; then
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    wait_for 20 painted 160 338 360 22 || echo "the agreement line was not painted"
    shot 1-start-page
    click 590 436            # install settings: the window grows by 105 pixels
    wait_for 10 height_is $((HEIGHT + 105)) || echo "the settings did not open"
    shot 2-settings
    click 590 436            # fold them again
    wait_for 10 height_is "$HEIGHT" || echo "the settings did not fold"
    # The install starts once the packets are downloaded (step 31 reported).
    wait_for 120 reported 31 || echo "the packets were not downloaded"
    # A pause only so that a viewer can read the start page; 0 by default.
    sleep "${TORVA_DEMO_SECONDS:-0}"
    click 340 298            # agree and install
    # The progress page: its bar over the track, or the install already over.
    progress_or_ended() { painted 50 315 580 4 || ended; }
    wait_for 20 progress_or_ended || echo "no progress page"
    shot 3-progress
  else
    echo "no installer window appeared"
  fi
  wait_for 120 ended || echo "the installer did not end"
  shot 4-finished
  kill "$setup_pid" 2>/dev/null || true
fi
wait "$setup_pid" || true
echo "== the install funnel the statistics service counted (dashboard: http://127.0.0.1:$stats_admin/):"
/usr/bin/python3 "$root/publisher/publish" stats funnel --admin "127.0.0.1:$stats_admin" || true
# The dashboard as a browser shows it, beside the installer's pictures.
if command -v chromium >/dev/null; then
  rm -rf "$demo/chromium-profile"
  timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync --disable-dev-shm-usage \
    --user-data-dir="$demo/chromium-profile" --hide-scrollbars --window-size=1400,1000 \
    --virtual-time-budget=10000 --screenshot="$demo/5-dashboard.png" \
    "http://127.0.0.1:$stats_admin/" >/dev/null 2>&1 && echo "screenshot: $demo/5-dashboard.png" ||
    echo "the dashboard screenshot failed"
fi
if [ -f "$TORVA_WINEPREFIX/drive_c/Program Files/torvapdf/torvapdf_log.txt" ]; then
  echo "== the installed product was started as:"
  cat "$TORVA_WINEPREFIX/drive_c/Program Files/torvapdf/torvapdf_log.txt"
fi
echo "== install log: $(WINEPREFIX=$TORVA_WINEPREFIX /usr/lib/wine/wine64 cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')\\install.log"
