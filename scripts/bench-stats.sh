#!/usr/bin/env bash
# Benchmark of the statistics service on this machine: many concurrent clients
# post synthetic reports; prints reports per second, the answer times and
# whether every accepted report was stored, for SQLite, one ClickHouse server
# and two ClickHouse shards. Not a test: it prints figures.
#   scripts/bench-stats.sh [REPORTS] [CLIENTS] [WORKERS]   (defaults 50000 64 2)
# Ports from TORVA_PORT_BASE + 80 (as for the tests); files in build/stats-bench.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
reports=${1:-50000}
clients=${2:-64}
workers=${3:-2}
base=$(( ${TORVA_PORT_BASE:-18230} + 80 ))
# ClickHouse twice: answers after the insert, and after the spool (the
# collector's way at internet scale, below in the README).
for run in sqlite:stored clickhouse:stored cluster:stored clickhouse:spooled cluster:spooled; do
  store=${run%:*} ack=${run#*:}
  echo "== $store ($ack)"
  /usr/bin/python3 "$root/publisher/publish" stats bench --settings "$root/deploy/local.ini" \
    --start "$store" --ack "$ack" --work "$root/build/stats-bench/$store" --port-base "$base" \
    --reports "$reports" --clients "$clients" --workers "$workers" || echo "the $store run failed"
done
