#!/usr/bin/env bash
# Times the reports as whole commands on a database of 10,000 plants (no live
# weather), beside sqlite3's own JSON dump of the same table, and -summary on
# the nine sample plants. Usage: bench/report_bench.sh [path/to/vesk]
set -euo pipefail
source "$(dirname "$0")/garden_setup.sh"

sample="$work/sample"
big="$work/big"
for home in "$sample" "$big"; do offline_home "$home"; done

db="$big/.config/vesk/data.db"
big_garden "$db"

hyperfine --warmup 3 --runs 20 -N \
  "sqlite3 -json $db 'select * from plants'" \
  "env HOME=$big $vesk -json" \
  "env HOME=$big $vesk -status"
hyperfine --warmup 3 --runs 30 -N "env HOME=$sample $vesk -summary"
