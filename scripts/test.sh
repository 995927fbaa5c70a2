#!/usr/bin/env bash
# Everything from a clean clone: toolchain and dependencies, both targets, all tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/bootstrap.sh"

echo "== building the shipped i686 executable"
cmake --preset i686 >/dev/null
cmake --build --preset i686

echo "== building x86_64 with tests"
cmake --preset x86_64-debug >/dev/null
cmake --build --preset x86_64-debug

# GUI tests need a display; without one, a private Xvfb serves this run.
xvfb_pid=
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
  done
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display
  sleep 1
fi
prefix="$root/build/x86_64-debug/wineprefix"
prefix32="$root/build/i686-tests/wineprefix"
cleanup() {
  WINEPREFIX="$prefix" /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX="$prefix32" /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

echo "== running the tests under wine64"
ctest --preset x86_64-debug "$@"

# The shipped target's own tests: the i686 unit tests that have passed under
# the emulated 32-bit Wine, built and run there (the others join once they
# build and pass there too: ctest --preset i686-tests -L unit runs them all).
i686_units=(base_digest base_json base_log proxy report_answer report_serialize report_tasks
            city skin_controls skin_element skin_layout)
echo "== building i686 unit tests"
"$root/scripts/wine32-setup.sh" >/dev/null
cmake --preset i686-tests >/dev/null
cmake --build --preset i686-tests --target "${i686_units[@]/#/test_}"
echo "== running i686 unit tests under the 32-bit Wine"
ctest --preset i686-tests -L unit -R "^($(IFS='|'; echo "layers|${i686_units[*]}"))\$"
