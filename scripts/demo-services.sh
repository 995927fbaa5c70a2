# Starts and stops the local services of tools/ for the demo (sourced by run.sh).
demo_services=()

start_demo_services() {
  local build=$1 configs=$2 py=/usr/bin/python3 dir=$TORVA_SERVICES_DIR
  mkdir -p "$dir"
  local json="$build/generated/deploy.json"
  # Each entry: name port command...
  while read -r name port script args; do
    [ -f "$root/$script" ] || continue
    # shellcheck disable=SC2086
    "$py" "$root/tools/svcctl.py" start --dir "$dir" --name "$name" --port "$port" -- \
      "$py" "$root/$script" $args && demo_services+=("$name")
  done <<LIST
config 18231 tools/config_service/config_service.py --deploy $json --port 18231 --configs $configs
packet 18232 tools/packet_service/packet_service.py --port 18232 --root $dir/packets --docs $root/tools/packet_service/docs
report 18233 tools/report_service/report_service.py --deploy $json --port 18233 --store $dir/reports.jsonl
city1 18234 tools/city_service/city_service.py --deploy $json --port 18234
city2 18235 tools/city_service/city_service.py --deploy $json --port 18235
LIST
}

stop_demo_services() {
  local name
  for name in "${demo_services[@]}"; do
    /usr/bin/python3 "$root/tools/svcctl.py" stop --dir "$TORVA_SERVICES_DIR" --name "$name" || true
  done
}
