#!/bin/sh
# Runs a Windows program under wine64 in the project's own prefix.
#   wine-run.sh --init         create the prefix (once) and start a persistent wineserver
#   wine-run.sh PROGRAM ARGS   run PROGRAM in the prefix
# TORVA_WINE names another loader (scripts/wine32-run.sh sets the 32-bit one).
set -eu
: "${TORVA_WINEPREFIX:=$(pwd)/wineprefix}"
export WINEPREFIX="$TORVA_WINEPREFIX"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
WINE=${TORVA_WINE:-/usr/lib/wine/wine64}

# Tests run on the private display of their run (tools/display.py), never on
# the caller's: its number is in the file CTest names. Without it a GUI test
# ends as skipped (status 77, CTest's skip code for the tests) and the others
# run with no display at all.
if [ -n "${TORVA_DISPLAY_FILE:-}" ]; then
  if DISPLAY=$(cat "$TORVA_DISPLAY_FILE" 2>/dev/null) && [ -n "$DISPLAY" ]; then
    export DISPLAY
  elif [ "${TORVA_GUI_TEST:-0}" = 1 ]; then
    echo "skipped: no private display for this GUI test (see the display.start fixture)"
    exit 77
  else
    unset DISPLAY
  fi
fi
WINESERVER=/usr/lib/wine/wineserver

# The installer's Chinese texts use the face "微软雅黑" (Microsoft YaHei). The
# prefix gets the Debian CJK font (fonts-wqy-microhei) in its Fonts folder,
# registered under that name and substituted for the YaHei and SimSun faces.
CJK_FONT=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
CJK_FACE="WenQuanYi Micro Hei"

register_cjk_font() {
  fonts="$WINEPREFIX/drive_c/windows/Fonts"
  [ -f "$CJK_FONT" ] && [ -d "$fonts" ] || return 0
  [ -e "$fonts/wqy-microhei.ttc" ] && return 0
  reg="$WINEPREFIX/cjk-fonts.reg"
  {
    printf '\357\273\277Windows Registry Editor Version 5.00\r\n'
    for view in '' 'Wow6432Node\'; do
      printf '\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\%sMicrosoft\\Windows NT\\CurrentVersion\\Fonts]\r\n' "$view"
      printf '"微软雅黑 (TrueType)"="wqy-microhei.ttc"\r\n'
      printf '\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\%sMicrosoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n' "$view"
      for face in 微软雅黑 "Microsoft YaHei" 宋体 SimSun; do
        printf '"%s"="%s"\r\n' "$face" "$CJK_FACE"
      done
    done
  } | iconv -f UTF-8 -t UTF-16LE >"$reg"
  # A running server keeps the values for the programs that follow.
  "$WINE" regedit /S "$reg" </dev/null >/dev/null 2>&1 9>&- || return 0
  ln -s "$CJK_FONT" "$fonts/wqy-microhei.ttc"
}

init_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  # One creator at a time: parallel tests would otherwise race on a new prefix.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$WINE" wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
    register_cjk_font
    "$WINESERVER" -w 9>&-
  else
    register_cjk_font
  fi
  flock -u 9
}

if [ "${1:-}" = "--init" ]; then
  init_prefix
  # A running server keeps the screen size of the display it first met; on a
  # display of another size (tools/display.py, TORVA_DISPLAY_SIZE) windows
  # would be placed and clipped for the old one.
  size="${TORVA_DISPLAY_SIZE:-1280x800}"
  if [ "$(cat "$WINEPREFIX/display-size" 2>/dev/null)" != "$size" ]; then
    "$WINESERVER" -k </dev/null >/dev/null 2>&1 9>&- && "$WINESERVER" -w 9>&- || true
    echo "$size" >"$WINEPREFIX/display-size"
  fi
  # Keeps the server (and with it named objects' namespace) alive between tests,
  # and starts the prefix's services now with no inherited output: a service
  # started by the first test would hold that test's output pipe open forever.
  "$WINESERVER" -p </dev/null >/dev/null 2>&1 9>&- || true
  "$WINE" wineboot </dev/null >/dev/null 2>&1 9>&- || true
  exit 0
fi
[ -f "$WINEPREFIX/system.reg" ] || init_prefix
exec "$WINE" "$@"
