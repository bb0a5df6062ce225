#!/usr/bin/env bash
# Times the garden's ways out and in as whole commands on 10,000 plants with
# 100,000 care-log entries (no live weather): -export beside sqlite3's own JSON
# dump of the same two tables, -import of that export, and -ical beside -json.
# Usage: bench/garden_bench.sh [path/to/vesk]
set -euo pipefail
source "$(dirname "$0")/garden_setup.sh"

big="$work/big"
into="$work/into"
for home in "$big" "$into"; do offline_home "$home"; done

db="$big/.config/vesk/data.db"
big_garden "$db"
sqlite3 "$db" <<'SQL'
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
INSERT INTO care_log (plant_id, event_type, message, created_at)
SELECT 1 + i % 10000, 'watered', 'Полив нормальный (внесено 2л воды)',
       printf('2026-%02d-%02dT12:00:00+03:00', 1 + i % 12, 1 + i % 28)
FROM n;
SQL

HOME="$big" "$vesk" -export > "$work/garden.json"
ls -l "$work/garden.json" | awk '{print "export size: " $5 " bytes"}'

# Medians, beside hyperfine's own means: the box may be busy.
medians() { jq -r '.results[] | "median \(.median * 1000 | floor) ms (user \(.user * 1000 | floor) ms): \(.command)"' "$1"; }

hyperfine --warmup 2 --runs 10 -N --export-json "$work/export.json" \
  "sqlite3 -json $db 'select * from plants; select * from care_log'" \
  "env HOME=$big $vesk -export"
hyperfine --warmup 1 --runs 8 -N --export-json "$work/import.json" \
  "env HOME=$into $vesk -import $work/garden.json"
hyperfine --warmup 2 --runs 10 -N --export-json "$work/ical.json" \
  "env HOME=$big $vesk -json" \
  "env HOME=$big $vesk -ical"
for f in export import ical; do medians "$work/$f.json"; done
