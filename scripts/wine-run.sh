#!/bin/sh
# Runs a Windows program under wine64 in the project's own prefix.
#   wine-run.sh --init         create the prefix (once) and start a persistent wineserver
#   wine-run.sh PROGRAM ARGS   run PROGRAM in the prefix
set -eu
: "${TORVA_WINEPREFIX:=$(pwd)/wineprefix}"
export WINEPREFIX="$TORVA_WINEPREFIX"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

init_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  # One creator at a time: parallel tests would otherwise race on a new prefix.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$WINE" wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
    "$WINESERVER" -w 9>&-
  fi
  flock -u 9
}

if [ "${1:-}" = "--init" ]; then
  init_prefix
  # Keeps the server (and with it named objects' namespace) alive between tests,
  # and starts the prefix's services now with no inherited output: a service
  # started by the first test would hold that test's output pipe open forever.
  "$WINESERVER" -p </dev/null >/dev/null 2>&1 9>&- || true
  "$WINE" wineboot </dev/null >/dev/null 2>&1 9>&- || true
  exit 0
fi
[ -f "$WINEPREFIX/system.reg" ] || init_prefix
exec "$WINE" "$@"
