#!/usr/bin/env bash
# Start-up next to a bare process, on the gardens people keep (100 plants),
# with 10,000 plants as a check that nothing grows faster than the rows: each
# goal with its measured ratio and whether it is met, medians of RUNS runs
# measured side by side, both sides started the same way (no wrapper around
# one side only: a process start is a third of these figures).
#  - the first frame that shows the garden (80x24 pty, fast boot) against
#    `vesk -version` in the same pty harness: <= 1.5x at 100 plants, <= 4x at
#    10,000;
#  - -summary against sqlite3 counting the plants (<= 1.05x), -json against
#    sqlite3's own JSON of the plants table (<= 1.1x), at 100 plants; -json and
#    -status at 10,000 (<= 2x);
#  - the peak memory of -json at 10,000 against sqlite3 -json's (<= 2x);
#  - Update of one cursor key with 10,000 plants (Google Benchmark).
# Every HOME is a temporary one; the weather service is a refused port on
# 127.0.0.1 or a city that asks none, so no request leaves the machine.
# Usage: bench/floor_bench.sh [path/to/vesk] [path/to/bench_plants] [runs]
set -euo pipefail
bench_plants=${2:-build/bench/bench_plants}
runs=${3:-30}
here=$(dirname "$0")
source "$here/garden_setup.sh"

# As a new user starts it, with fast boot.
garden_home() {
  mkdir -p "$1/.config/vesk"
  cat > "$1/.config/vesk/settings.toml" <<'TOML'
fast_boot = true

[weather_api]
geocoding_url = 'http://127.0.0.1:9'
forecast_url = 'http://127.0.0.1:9'
TOML
  HOME="$1" "$vesk" -summary > /dev/null
}
hundred="$work/hundred" big="$work/big"
garden_home "$hundred"
garden_home "$big"
big_garden "$hundred/.config/vesk/data.db" 100
big_garden "$big/.config/vesk/data.db"

python3 "$here/first_frame.py" "$vesk" "$hundred" "frame, 100" 1.5 "$runs"
python3 "$here/first_frame.py" "$vesk" "$big" "frame, 10,000" 4 "$runs"

# The reports as a status bar or script runs them: a city that asks for no
# weather. HOME is set for the harness, so neither side needs a wrapper.
r100="$work/r100" rbig="$work/rbig"
offline_home "$r100"
offline_home "$rbig"
big_garden "$r100/.config/vesk/data.db" 100
big_garden "$rbig/.config/vesk/data.db"
db100="$r100/.config/vesk/data.db" bigdb="$rbig/.config/vesk/data.db"
HOME="$r100" python3 "$here/ratio.py" "-summary, 100" 1.05 "$runs" \
  "sqlite3 $db100 'select count(*) from plants'" "$vesk -summary"
HOME="$r100" python3 "$here/ratio.py" "-json, 100" 1.1 "$runs" \
  "sqlite3 -json $db100 'select * from plants'" "$vesk -json"
HOME="$rbig" python3 "$here/ratio.py" "-json, 10,000" 2 "$runs" \
  "sqlite3 -json $bigdb 'select * from plants'" "$vesk -json"
HOME="$rbig" python3 "$here/ratio.py" "-status, 10,000" 2 "$runs" \
  "sqlite3 -json $bigdb 'select * from plants'" "$vesk -status"

# Peak resident memory of one run each, the larger of three, through GNU
# time: a process's peak counts its starter's memory at the fork, so the
# starter must be small.
peak_kib() {
  local best=0 kib
  for _ in 1 2 3; do
    kib=$(HOME="$rbig" /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1)
    [ "$kib" -gt "$best" ] && best=$kib
  done
  echo "$best"
}
base_kib=$(peak_kib sqlite3 -json "$bigdb" 'select * from plants')
ours_kib=$(peak_kib "$vesk" -json)
awk -v o="$ours_kib" -v b="$base_kib" 'BEGIN {
  r = o / b
  printf "memory, 10,000       %d / %d KiB = %.2fx   goal <= 2x: %s\n", o, b, r, (r <= 2 ? "met" : "NOT MET")
}'

if [ -x "$bench_plants" ]; then
  "$bench_plants" --benchmark_filter='BM_CursorKeyUpdate/10000$' --benchmark_repetitions="$runs" \
    --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null |
    jq -r --argjson runs "$runs" '.benchmarks[] | select(.aggregate_name == "median") |
      (.real_time * (if .time_unit == "ns" then 0.001 elif .time_unit == "ms" then 1000 else 1 end)) as $us |
      "Update, 10,000       \($us * 100 | round / 100) us   goal <= 100 us: \(if $us <= 100 then "met" else "NOT MET" end)   (median of \($runs))"'
else
  echo "Update, 10,000       not measured: $bench_plants is not built"
fi
