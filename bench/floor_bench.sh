#!/usr/bin/env bash
# Start-up next to a bare process: each goal with its measured ratio and
# whether it is met, medians of RUNS runs measured side by side.
#  - the first frame that shows the garden (80x24 pty, fast boot) against
#    `vesk -version`, on the sample garden and on 10,000 plants;
#  - -summary against sqlite3 counting the sample garden's plants, -json and
#    -status against sqlite3's own JSON dump of 10,000 plants;
#  - Update of one cursor key with 10,000 plants (Google Benchmark).
# Every HOME is a temporary one; the weather service is a refused port on
# 127.0.0.1, so no request leaves the machine.
# Usage: bench/floor_bench.sh [path/to/vesk] [path/to/bench_plants] [runs]
set -euo pipefail
bench_plants=${2:-build/bench/bench_plants}
runs=${3:-30}
here=$(dirname "$0")
source "$here/garden_setup.sh"

# As a new user starts it: the sample garden and the default city, with fast boot.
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
sample="$work/sample" big="$work/big"
garden_home "$sample"
garden_home "$big"
big_garden "$big/.config/vesk/data.db"

python3 "$here/first_frame.py" "$vesk" "$sample" "frame, sample" 2 "$runs"
python3 "$here/first_frame.py" "$vesk" "$big" "frame, 10,000" 4 "$runs"

# The reports as a status bar or script runs them: a city that asks for no weather.
rsample="$work/rsample" rbig="$work/rbig"
offline_home "$rsample"
offline_home "$rbig"
big_garden "$rbig/.config/vesk/data.db"
sample_db="$rsample/.config/vesk/data.db" big_db="$rbig/.config/vesk/data.db"
python3 "$here/ratio.py" "-summary, sample" 1.2 "$runs" \
  "env HOME=$rsample sqlite3 $sample_db 'select count(*) from plants'" "env HOME=$rsample $vesk -summary"
python3 "$here/ratio.py" "-json, 10,000" 1.1 "$runs" \
  "env HOME=$rbig sqlite3 -json $big_db 'select * from plants'" "env HOME=$rbig $vesk -json"
python3 "$here/ratio.py" "-status, 10,000" 1.2 "$runs" \
  "env HOME=$rbig sqlite3 -json $big_db 'select * from plants'" "env HOME=$rbig $vesk -status"

if [ -x "$bench_plants" ]; then
  "$bench_plants" --benchmark_filter='BM_CursorKeyUpdate/10000$' --benchmark_repetitions="$runs" \
    --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null |
    jq -r --argjson runs "$runs" '.benchmarks[] | select(.aggregate_name == "median") |
      (.real_time * (if .time_unit == "ns" then 0.001 elif .time_unit == "ms" then 1000 else 1 end)) as $us |
      "Update, 10,000       \($us * 100 | round / 100) us   goal <= 100 us: \(if $us <= 100 then "met" else "NOT MET" end)   (median of \($runs))"'
else
  echo "Update, 10,000       not measured: $bench_plants is not built"
fi
