#!/usr/bin/env bash
# What a status bar pays per run of `vesk -summary` on the nine sample plants:
#  1. start-up beside a process that does nothing and sqlite3 reading the same
#     database (the goal: -summary within 1.3x of sqlite3);
#  2. a city with a fresh cached answer, and a city whose weather service is
#     black-holed (accepts, never answers) with its failure cached, beside a
#     city at 0,0 that asks for no weather at all (the goal: both within 1.3x).
# Every HOME is a temporary one; no request leaves 127.0.0.1.
# Usage: bench/cache_bench.sh [path/to/vesk] [runs]
set -euo pipefail
# The temporary HOME decides where vesk keeps its files, whatever the caller's session says.
unset XDG_CONFIG_HOME XDG_CACHE_HOME
vesk=$(realpath "${1:-build/vesk}")
runs=${2:-30}
work=$(mktemp -d)
hole_pid=
trap '[ -n "$hole_pid" ] && kill "$hole_pid" 2>/dev/null; rm -rf "$work"' EXIT

# A loopback port whose connections the kernel accepts and nobody answers.
python3 -c '
import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(64)
print(s.getsockname()[1], flush=True)
time.sleep(3600)
' > "$work/port" &
hole_pid=$!
until [ -s "$work/port" ]; do sleep 0.05; done
hole="http://127.0.0.1:$(cat "$work/port")"

city() {  # home latitude longitude
  mkdir -p "$1/.config/vesk"
  cat > "$1/.config/vesk/settings.toml" <<TOML
weather_refresh_minutes = 1440

[weather_city]
name = 'Bench'
latitude = $2
longitude = $3
timezone = 'Europe/Moscow'

[weather_api]
geocoding_url = '$hole'
forecast_url = '$hole'
TOML
}
now() { date -u +%Y-%m-%dT%H:%M:%SZ; }

nowhere="$work/nowhere" cached="$work/cached" failed="$work/failed"
city "$nowhere" 0.0 0.0
city "$cached" 55.7558 37.6173
city "$failed" 55.7558 37.6173
mkdir -p "$cached/.cache/vesk" "$failed/.cache/vesk"
cat > "$cached/.cache/vesk/weather-cache.json" <<JSON
{"format": 1, "failure": null,
 "answer": {"latitude": 55.7558, "longitude": 37.6173, "timezone": "Europe/Moscow",
            "fetched_at": "$(now)",
            "conditions": {"temperature_c": 31.5, "precip_mm": 0, "weather_code": 1,
                           "prev_day_precip_mm": 0, "prev_day_precip_known": true}}}
JSON
# A failure is remembered for a minute: written again just before its runs.
remember_failure() {
  cat > "$failed/.cache/vesk/weather-cache.json" <<JSON
{"format": 1, "answer": null,
 "failure": {"latitude": 55.7558, "longitude": 37.6173, "timezone": "Europe/Moscow",
             "failed_at": "$(now)"}}
JSON
}
remember_failure
# The first run creates and seeds each database; the caches spare it any wait.
for home in "$nowhere" "$cached" "$failed"; do HOME="$home" "$vesk" -summary > /dev/null; done

# Every command goes through env, so each pays the same extra exec.
db="$nowhere/.config/vesk/data.db"
hyperfine -N --warmup 3 --runs "$runs" \
  "env HOME=$nowhere true" \
  "env HOME=$nowhere sqlite3 $db 'select count(*) from plants'" \
  "env HOME=$nowhere $vesk -version" \
  "env HOME=$nowhere $vesk -summary"
remember_failure
hyperfine -N --warmup 3 --runs "$runs" \
  "env HOME=$nowhere $vesk -summary" \
  "env HOME=$cached $vesk -summary" \
  "env HOME=$failed $vesk -summary"
