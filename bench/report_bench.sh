#!/usr/bin/env bash
# Times the reports as whole commands on a database of 10,000 plants (no live
# weather), beside sqlite3's own JSON dump of the same table, and -summary on
# the nine sample plants. Usage: bench/report_bench.sh [path/to/vesk]
set -euo pipefail
# The temporary HOME decides where vesk keeps its files, whatever the caller's session says.
unset XDG_CONFIG_HOME XDG_CACHE_HOME
vesk=${1:-build/vesk}
vesk=$(realpath "$vesk")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sample="$work/sample"
big="$work/big"
for home in "$sample" "$big"; do
  mkdir -p "$home/.config/vesk"
  # A city at 0,0 means no weather request.
  printf "[weather_city]\nname = 'Nowhere'\nlatitude = 0.0\nlongitude = 0.0\n" \
    > "$home/.config/vesk/settings.toml"
  HOME="$home" "$vesk" -summary > /dev/null
done

db="$big/.config/vesk/data.db"
sqlite3 "$db" <<'SQL'
DELETE FROM care_log;
DELETE FROM plants;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
INSERT INTO plants (name, location, base_interval_days, is_outdoor, water_level,
                    consecutive_postpones, state, next_action, last_updated_at, created_at)
SELECT 'Plant ' || i, 'office', 3 + i % 20, i % 3 = 0, (i * 7) % 101, 0, 'normal', '',
       '2026-12-01T10:00:00+03:00', '2026-11-01T10:00:00+03:00'
FROM n;
SQL

hyperfine --warmup 3 --runs 20 -N \
  "sqlite3 -json $db 'select * from plants'" \
  "env HOME=$big $vesk -json" \
  "env HOME=$big $vesk -status"
hyperfine --warmup 3 --runs 30 -N "env HOME=$sample $vesk -summary"
