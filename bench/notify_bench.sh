#!/usr/bin/env bash
# Times -notify when there is nothing new to announce (the usual hourly run)
# beside -summary on the same garden, side by side in one hyperfine run each:
# the nine sample plants and 10,000 plants, no live weather. The garden's
# thirsty plants are announced once first, through `true` as the command.
# Prints the ratio of the medians. Usage: bench/notify_bench.sh [path/to/vesk]
set -euo pipefail
vesk=${1:-build/vesk}
vesk=$(realpath "$vesk")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sample="$work/sample"
big="$work/big"
for home in "$sample" "$big"; do
  mkdir -p "$home/.config/vesk"
  # A city at 0,0 means no weather request.
  printf "notify_command = ['true']\n[weather_city]\nname = 'Nowhere'\nlatitude = 0.0\nlongitude = 0.0\n" \
    > "$home/.config/vesk/settings.toml"
  HOME="$home" "$vesk" -summary > /dev/null
done

sqlite3 "$big/.config/vesk/data.db" <<'SQL'
DELETE FROM care_log;
DELETE FROM plants;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
INSERT INTO plants (name, location, base_interval_days, is_outdoor, water_level,
                    consecutive_postpones, state, next_action, last_updated_at, created_at)
SELECT 'Plant ' || i, 'office', 3 + i % 20, i % 3 = 0, (i * 7) % 101, 0, 'normal', '',
       '2026-12-01T10:00:00+03:00', '2026-11-01T10:00:00+03:00'
FROM n;
SQL

for home in "$sample" "$big"; do
  HOME="$home" "$vesk" -notify
  [ -s "$home/.config/vesk/notified.json" ] || { echo "the first -notify announced nothing" >&2; exit 1; }
  before=$(stat -c %Y.%s "$home/.config/vesk/notified.json")
  runs=30
  [ "$home" = "$big" ] && runs=15
  hyperfine --warmup 3 --runs "$runs" -N --export-json "$work/times.json" \
    "env HOME=$home $vesk -summary" \
    "env HOME=$home $vesk -notify"
  [ "$(stat -c %Y.%s "$home/.config/vesk/notified.json")" = "$before" ] ||
    echo "warning: -notify rewrote its memory with nothing new" >&2
  jq -r --arg garden "$(basename "$home")" '
    (.results[0].median) as $summary | (.results[1].median) as $notify
    | "\($garden): -summary median \($summary * 1000 | . * 10 | round / 10) ms, "
      + "-notify median \($notify * 1000 | . * 10 | round / 10) ms, "
      + "ratio \($notify / $summary | . * 100 | round / 100)"' "$work/times.json"
done
