#!/bin/sh
# Benchmark of the packet transfers on a 256 MB packet over loopback:
#   DownloadFile against curl -o, with the peak memory of the wine process;
#   KMD5 DigestFile against md5sum;
#   the bytes the service sends for DownloadResumable when every connection
#   drops after 32 MB.
# Usage: bench_download.sh BENCH_EXE WORK_DIR   (TORVA_WINEPREFIX and
# TORVA_PORT_BASE as for tests)
set -eu
exe=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
run="$here/../../scripts/wine-run.sh"
# Beside the test services of the same port base, so two trees can measure at once.
port=$(( ${TORVA_PORT_BASE:-18230} + 12 ))
size=268435456
mkdir -p "$work/packets"
winpath() { printf 'Z:%s' "$1" | tr '/' '\\'; }

if [ "$(stat -c %s "$work/packets/big.bin" 2>/dev/null || echo 0)" != "$size" ]; then
  head -c $size /dev/urandom > "$work/packets/big.bin"
fi
python3 "$here/packet_service.py" --port $port --root "$work/packets" > "$work/service.log" 2>&1 &
svc=$!
trap 'kill $svc 2>/dev/null' EXIT
for _ in $(seq 50); do curl -s -o /dev/null "http://127.0.0.1:$port/stats" && break; sleep 0.1; done
url="http://127.0.0.1:$port/packets/big.bin"
now() { date +%s.%N; }

echo "== DownloadFile vs curl (256 MB, loopback)"
rm -f "$work/curl.bin" "$work/ours.bin"
curl -s -o /dev/null "$url"  # warm the page cache
t0=$(now); curl -s -o "$work/curl.bin" "$url"; t1=$(now)
curl_s=$(echo "$t1 - $t0" | bc -l)
/usr/bin/time -v "$run" "$exe" file "$url" "$(winpath "$work/ours.bin")" > "$work/file.out" 2> "$work/file.time"
cat "$work/file.out"
ours_s=$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' "$work/file.out")
peak_kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/file.time")
cmp "$work/curl.bin" "$work/ours.bin" && echo "files identical"
echo "curl: ${curl_s}s  DownloadFile: ${ours_s}s  throughput ratio (ours/curl): $(echo "$curl_s / $ours_s" | bc -l | cut -c1-5)"
echo "peak resident set of the wine process: ${peak_kb} kB"

echo "== DigestFile vs md5sum"
md5sum "$work/ours.bin" > /dev/null
t0=$(now); md5sum "$work/ours.bin"; t1=$(now)
md5_s=$(echo "$t1 - $t0" | bc -l)
"$run" "$exe" md5 "$(winpath "$work/ours.bin")" > "$work/md5.out"
cat "$work/md5.out"
dig_s=$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' "$work/md5.out")
echo "md5sum: ${md5_s}s  DigestFile: ${dig_s}s  ratio (ours/md5sum): $(echo "$dig_s / $md5_s" | bc -l | cut -c1-5)"

echo "== DownloadResumable with a connection drop every 32 MB"
curl -s -X POST "http://127.0.0.1:$port/stats/reset" > /dev/null
"$run" "$exe" resumable "$url?drop=33554432" "$(winpath "$work/resumable.bin")" > "$work/resumable.out"
cat "$work/resumable.out"
cmp "$work/curl.bin" "$work/resumable.bin" && echo "files identical"
sent=$(curl -s "http://127.0.0.1:$port/stats" | python3 -c 'import json,sys; print(json.load(sys.stdin)["body_bytes"])')
echo "body bytes sent: $sent of $size, overhead $(echo "($sent - $size) * 100 / $size" | bc -l | cut -c1-6) %"
rm -f "$work/curl.bin" "$work/ours.bin" "$work/resumable.bin"
