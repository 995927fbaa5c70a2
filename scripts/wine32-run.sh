#!/bin/sh
# Runs a 32-bit Windows program under the 32-bit Wine that scripts/wine32-setup.sh
# prepared (emulated; the host's wine64 server serves it), in a 32-bit prefix of
# its own. Same interface as wine-run.sh, which it hands over to.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
env="${TORVA_DEPS_CACHE:-/var/cache/torva-deps}/wine32/current/wine32.env"
if [ ! -f "$env" ]; then
  echo "wine32-run.sh: no 32-bit Wine prepared; run scripts/wine32-setup.sh" >&2
  exit 1
fi
. "$env"
: "${TORVA_WINEPREFIX:=$(pwd)/wineprefix}"
# TORVA_WINE_EMULATED tells the tests what runs them (a few Wine paths crash under the emulator).
export TORVA_WINEPREFIX TORVA_WINE="$WINE32_WINE" WINEARCH=win32 TORVA_WINE_EMULATED=1
# The tests' deadlines, for warm starts about 4x and busy work 6-10x slower than wine64.
export TORVA_TIME_SCALE="${TORVA_TIME_SCALE:-4}"
if [ ! -f "$TORVA_WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$TORVA_WINEPREFIX")"
  template=${TORVA_WINE32_TEMPLATE-$WINE32_TREE/prefix}
  if [ -n "$template" ] && [ -f "$template/system.reg" ]; then
    # A copy of the setup's prefix, once (wine-run.sh's lock). Its crash
    # debugger is one that does not exist: the emulated winedbg cannot attach
    # and would hold a crashed program (and the test waiting for it) for ever,
    # so a crash ends the program with its exception code instead.
    flock "$TORVA_WINEPREFIX.lock" sh -c '[ -f "$2/system.reg" ] || {
        rm -rf "$2.tmp" && cp -a "$1" "$2.tmp" &&
        sed -i "s/^\"Debugger\"=\"winedbg --auto .*/\"Debugger\"=\"torva-no-debugger %ld %ld\"/" \
          "$2.tmp/system.reg" && rm -rf "$2" && mv "$2.tmp" "$2"; }' \
      sh "$template" "$TORVA_WINEPREFIX"
  else
    # Wine's own 32-bit DLLs need zlib1.dll from the system folder: it is
    # there before the prefix is made.
    sys32="$TORVA_WINEPREFIX/drive_c/windows/system32"
    mkdir -p "$sys32"
    [ -f "$sys32/zlib1.dll" ] || cp "$WINE32_ZLIB" "$sys32/zlib1.dll"
  fi
fi
exec "$here/wine-run.sh" "$@"
