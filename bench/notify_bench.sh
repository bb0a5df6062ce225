#!/usr/bin/env bash
# Times -notify when there is nothing new to announce (the usual hourly run)
# beside -summary on the same garden, side by side in one hyperfine run each:
# the nine sample plants and 10,000 plants, no live weather. The garden's
# thirsty plants are announced once first, through `true` as the command.
# Prints the ratio of the medians. Usage: bench/notify_bench.sh [path/to/vesk]
set -euo pipefail
# Every folder under the temporary HOMEs: data in .config, the memory in .cache.
source "$(dirname "$0")/garden_setup.sh"

sample="$work/sample"
big="$work/big"
for home in "$sample" "$big"; do offline_home "$home" "notify_command = ['true']\n"; done

big_garden "$big/.config/vesk/data.db"

for home in "$sample" "$big"; do
  HOME="$home" "$vesk" -notify
  [ -s "$home/.cache/vesk/notified.json" ] || { echo "the first -notify announced nothing" >&2; exit 1; }
  before=$(stat -c %Y.%s "$home/.cache/vesk/notified.json")
  runs=30
  [ "$home" = "$big" ] && runs=15
  hyperfine --warmup 3 --runs "$runs" -N --export-json "$work/times.json" \
    "env HOME=$home $vesk -summary" \
    "env HOME=$home $vesk -notify"
  [ "$(stat -c %Y.%s "$home/.cache/vesk/notified.json")" = "$before" ] ||
    echo "warning: -notify rewrote its memory with nothing new" >&2
  jq -r --arg garden "$(basename "$home")" '
    (.results[0].median) as $summary | (.results[1].median) as $notify
    | "\($garden): -summary median \($summary * 1000 | . * 10 | round / 10) ms, "
      + "-notify median \($notify * 1000 | . * 10 | round / 10) ms, "
      + "ratio \($notify / $summary | . * 100 | round / 100)"' "$work/times.json"
done
