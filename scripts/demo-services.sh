# Starts and stops the local services of tools/ for the demo (sourced by run.sh).
demo_services=()
stats_admin=

start_demo_services() {
  local build=$1 configs=$2 py=/usr/bin/python3 dir=$TORVA_SERVICES_DIR
  mkdir -p "$dir"
  local json="$build/generated/deploy.json"
  # The ports of that build (its port base).
  local config packet report city1 city2 proxy settings
  read -r config packet report city1 city2 proxy settings < <("$py" -c 'import json, sys
d = json.load(open(sys.argv[1]))
s = d["services"]
print(s["config_port"], s["packet_port"], s["report_port"], s["city_port_1"], s["city_port_2"],
      s["proxy_port"], d["settings"])' "$json")
  # The statistics service's dashboard: the port after the test proxy's.
  stats_admin=$((proxy + 1))
  # Each demo counts its own reports only.
  rm -f "$dir"/stats.db "$dir"/stats.db-wal "$dir"/stats.db-shm
  # Each entry: name port command...
  while read -r name port script args; do
    [ -f "$root/$script" ] || continue
    # shellcheck disable=SC2086
    "$py" "$root/tools/svcctl.py" start --dir "$dir" --name "$name" --port "$port" -- \
      "$py" "$root/$script" $args && demo_services+=("$name")
  done <<LIST
config $config tools/config_service/config_service.py --deploy $json --port $config --configs $configs
packet $packet tools/packet_service/packet_service.py --port $packet --root $dir/packets --docs $root/tools/packet_service/docs
report $report publisher/publish stats serve --settings $settings --db $dir/stats.db --listen 127.0.0.1:$report --admin 127.0.0.1:$stats_admin
city1 $city1 tools/city_service/city_service.py --deploy $json --port $city1
city2 $city2 tools/city_service/city_service.py --deploy $json --port $city2
LIST
}

stop_demo_services() {
  local name
  for name in "${demo_services[@]}"; do
    /usr/bin/python3 "$root/tools/svcctl.py" stop --dir "$TORVA_SERVICES_DIR" --name "$name" || true
  done
}
