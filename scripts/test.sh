#!/usr/bin/env bash
# Everything from a clean clone: toolchain and dependencies, both targets, all
# tests of the debug build and the unit tests of the release build. Ends with
# the skipped tests and why, and the run's time. Arguments go to the debug
# build's ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
started=$(date +%s)

"$root/scripts/bootstrap.sh"

echo "== building the shipped i686 executable"
cmake --preset i686 >/dev/null
cmake --build --preset i686

echo "== building x86_64 with tests"
cmake --preset x86_64-debug >/dev/null
cmake --build --preset x86_64-debug

# The release build is what the demo and the startup benchmark run: its unit
# tests run too. Only their executables are built.
echo "== building the x86_64 release unit tests"
cmake --preset x86_64-release >/dev/null
mapfile -t release_targets < <(ctest --preset x86_64-release -L unit --show-only=json-v1 |
  /usr/bin/python3 "$root/tools/test_targets.py")
cmake --build --preset x86_64-release --target setup "${release_targets[@]}"

cleanup() {
  for tree in x86_64-debug x86_64-release i686-tests; do
    WINEPREFIX="$root/build/$tree/wineprefix" /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  done
}
trap cleanup EXIT

# Each run has its own private display (a CTest fixture); the caller's is never used.
status=0
reports="$root/build/test-reports"
mkdir -p "$reports"
echo "== running the tests under wine64 (x86_64-debug)"
ctest --preset x86_64-debug --output-junit "$reports/x86_64-debug.xml" "$@" || status=$?
echo "== running the release build's unit tests under wine64 (x86_64-release)"
ctest --preset x86_64-release -L unit --output-junit "$reports/x86_64-release.xml" || status=$?

# The shipped target's own tests: the i686 unit tests that have passed under
# the emulated 32-bit Wine, built and run there (the others join once they
# build and pass there too: ctest --preset i686-tests -L unit runs them all).
# Asked for with TORVA_TEST_I686=1 until the stage has passed on the merged tree.
i686_reports=()
if [ "${TORVA_TEST_I686:-0}" = 1 ]; then
  i686_units=(base_digest base_json base_log proxy report_answer report_serialize report_tasks
              city skin_controls skin_element skin_layout)
  echo "== building the i686 unit tests"
  "$root/scripts/wine32-setup.sh" >/dev/null
  cmake --preset i686-tests >/dev/null
  cmake --build --preset i686-tests --target "${i686_units[@]/#/test_}"
  echo "== running the i686 unit tests under the 32-bit Wine (i686-tests)"
  ctest --preset i686-tests -L unit -R "^($(IFS='|'; echo "layers|${i686_units[*]}"))\$" \
    --output-junit "$reports/i686-tests.xml" || status=$?
  i686_reports=("i686-tests=$reports/i686-tests.xml")
fi

/usr/bin/python3 "$root/tools/test_summary.py" \
  "x86_64-debug=$reports/x86_64-debug.xml" "x86_64-release=$reports/x86_64-release.xml" \
  "${i686_reports[@]}"
echo "== test.sh took $(( ($(date +%s) - started) / 60 )) min $(( ($(date +%s) - started) % 60 )) s"
exit "$status"
