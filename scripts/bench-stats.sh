#!/usr/bin/env bash
# Benchmark of the statistics service on this machine: many concurrent clients
# post synthetic reports; prints reports per second, the answer times and
# whether every accepted report was stored, for SQLite, one ClickHouse server
# and two ClickHouse shards. Not a test: it prints figures.
#   scripts/bench-stats.sh [REPORTS] [CLIENTS] [WORKERS]
# Ports from TORVA_PORT_BASE + 80 (as for the tests); files in build/stats-bench.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
reports=${1:-50000}
clients=${2:-64}
workers=${3:-1}
base=$(( ${TORVA_PORT_BASE:-18230} + 80 ))
for store in sqlite clickhouse cluster; do
  echo "== $store"
  /usr/bin/python3 "$root/publisher/publish" stats bench --settings "$root/deploy/local.ini" \
    --start "$store" --work "$root/build/stats-bench/$store" --port-base "$base" \
    --reports "$reports" --clients "$clients" --workers "$workers" || echo "the $store run failed"
done
