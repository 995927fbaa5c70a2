#!/usr/bin/env bash
# Everything from a clean clone: toolchain and dependencies, both targets, all
# tests of the debug build and the unit tests of the release build, the skin
# framework's fuzz targets for a few seconds each. Ends with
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

# The skin framework's fuzz targets, built natively with clang and run a few
# seconds each from their seeds: nothing else builds them, and a change that
# breaks them (or that they catch) fails here. TORVA_TEST_FUZZ=0 leaves them out.
status=0
if [ "${TORVA_TEST_FUZZ:-1}" = 1 ]; then
  fuzz_started=$(date +%s)
  echo "== building and running the skin framework's fuzz targets (build/fuzz)"
  "$root/tests/fuzz/build.sh" --smoke "$root/build/fuzz" || status=$?
  echo "== the fuzz stage took $(( $(date +%s) - fuzz_started )) s"
fi

cleanup() {
  for tree in x86_64-debug x86_64-release i686-tests; do
    WINEPREFIX="$root/build/$tree/wineprefix" /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  done
}
trap cleanup EXIT

# Each run has its own private display (a CTest fixture); the caller's is never used.
reports="$root/build/test-reports"
mkdir -p "$reports"
echo "== running the tests under wine64 (x86_64-debug)"
ctest --preset x86_64-debug --output-junit "$reports/x86_64-debug.xml" "$@" || status=$?
echo "== running the release build's unit tests under wine64 (x86_64-release)"
ctest --preset x86_64-release -L unit --output-junit "$reports/x86_64-release.xml" || status=$?

# The shipped target's own tests under the emulated 32-bit Wine: the i686
# unit tests, and the shipped executable itself (build/i686, the file the
# package check reads) installing silently against this tree's services and
# showing its start page. The 32-bit Wine is prepared once into the
# dependency cache. TORVA_TEST_I686=0 leaves the stage out.
i686_reports=()
if [ "${TORVA_TEST_I686:-1}" = 1 ]; then
  i686_started=$(date +%s)
  echo "== preparing the 32-bit Wine"
  "$root/scripts/wine32-setup.sh" >/dev/null
  echo "== building the i686 unit tests"
  cmake --preset i686-tests >/dev/null
  mapfile -t i686_targets < <(ctest --preset i686-tests -L 'unit|shipped' --show-only=json-v1 |
    /usr/bin/python3 "$root/tools/test_targets.py")
  cmake --build --preset i686-tests --target "${i686_targets[@]}"
  echo "== running the i686 tests under the 32-bit Wine (i686-tests)"
  ctest --preset i686-tests -L 'unit|shipped' \
    --output-junit "$reports/i686-tests.xml" || status=$?
  i686_reports=("i686-tests=$reports/i686-tests.xml")
  echo "== the i686 stage took $(( $(date +%s) - i686_started )) s"
fi

/usr/bin/python3 "$root/tools/test_summary.py" \
  "x86_64-debug=$reports/x86_64-debug.xml" "x86_64-release=$reports/x86_64-release.xml" \
  "${i686_reports[@]}"
echo "== test.sh took $(( ($(date +%s) - started) / 60 )) min $(( ($(date +%s) - started) % 60 )) s"
exit "$status"
