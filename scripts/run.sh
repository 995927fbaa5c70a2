#!/usr/bin/env bash
# Installs everything, builds the front end, starts the local services and runs
# the installer against them under wine64.
#   scripts/run.sh              show the window on $DISPLAY (or a private Xvfb
#                               with a screenshot in build/demo/screenshot.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/bootstrap.sh" x86_64 i686
cmake --preset x86_64-release >/dev/null
cmake --build --preset x86_64-release
cmake --preset i686 >/dev/null
cmake --build --preset i686

build="$root/build/x86_64-release"
demo="$build/demo"
mkdir -p "$demo"
export TORVA_WINEPREFIX="$build/wineprefix"
export TORVA_SERVICES_DIR="$demo/services"

# shellcheck source=scripts/demo-services.sh
. "$root/scripts/demo-services.sh"
start_demo_services "$build"
own_display=
if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:89
  Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  own_display=$!
  sleep 1
fi
cleanup() {
  stop_demo_services
  WINEPREFIX="$TORVA_WINEPREFIX" /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  [ -n "$own_display" ] && kill "$own_display" 2>/dev/null || true
}
trap cleanup EXIT

"$root/scripts/wine-run.sh" --init
# The file name carries the channel: company 240, try number 12, version 1.0.0.1.
exe="$demo/TorvaPDF_Setup_240_12_1.0.0.1.exe"
cp "$root/dist/x86_64/setup.exe" "$exe"
echo "== starting the installer ($exe) on display $DISPLAY"
"$root/scripts/wine-run.sh" "$exe" &
setup_pid=$!
if [ -n "$own_display" ]; then
  sleep "${TORVA_DEMO_SECONDS:-15}"
  import -display "$DISPLAY" -window root "$demo/screenshot.png" && echo "screenshot: $demo/screenshot.png"
  kill "$setup_pid" 2>/dev/null || true
fi
wait "$setup_pid" || true
echo "== install log: $(WINEPREFIX=$TORVA_WINEPREFIX /usr/lib/wine/wine64 cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')\\install.log"
