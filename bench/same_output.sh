#!/usr/bin/env bash
# Two builds of vesk print the same reports, byte for byte, on the same
# gardens at the same pinned instants in several zones: the check that a
# speed-up changed nothing a user or a script sees.
# Usage: bench/same_output.sh OLD_VESK NEW_VESK
set -euo pipefail
old=$(realpath "$1")
here=$(dirname "$0")
source "$here/garden_setup.sh" "$2"

# The wall clock pinned for both (other clocks run), through a preloaded shim.
gcc -O2 -shared -fPIC -o "$work/pin_clock.so" "$here/pin_clock.c" -ldl

sample="$work/sample" big="$work/big"
offline_home "$sample"
offline_home "$big"
big_garden "$big/.config/vesk/data.db"

compared=0 differ=0
for home in "$sample" "$big"; do
  for tz in UTC Europe/Moscow America/New_York Australia/Lord_Howe; do
    # 2026-12-11, 2027-03-25, 2027-06-05, 2027-12-28, 2030-03-17
    for epoch in 1797000000 1806000000 1812345678 1830000000 1900000000; do
      for command in -json -status -summary -ical -export; do
        run() { PIN_EPOCH=$epoch TZ=$tz LD_PRELOAD="$work/pin_clock.so" HOME=$home "$1" $command 2>&1 | md5sum; }
        compared=$((compared + 1))
        if [ "$(run "$old")" != "$(run "$vesk")" ]; then
          differ=$((differ + 1))
          echo "differs: $command at $epoch in $tz ($(basename "$home") garden)"
        fi
      done
    done
  done
done
echo "$compared outputs compared, $differ differ"
[ "$differ" -eq 0 ]
