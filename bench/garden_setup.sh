# Sourced by the whole-command benchmarks: offline gardens under temporary
# HOMEs, and the 10,000-plant garden they time the reports on.

# The temporary HOME decides where vesk keeps its files, whatever the caller's session says.
unset XDG_CONFIG_HOME XDG_CACHE_HOME

# The program under test is the caller's first argument; its scratch folder
# goes at exit.
vesk=$(realpath "${1:-build/vesk}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# offline_home HOME [SETTINGS_LINES]: a garden that asks no weather service
# (a city at 0,0), made once by a first run; extra top-level settings first.
offline_home() {
  mkdir -p "$1/.config/vesk"
  printf "%b[weather_city]\nname = 'Nowhere'\nlatitude = 0.0\nlongitude = 0.0\n" "${2:-}" \
    > "$1/.config/vesk/settings.toml"
  HOME="$1" "$vesk" -summary > /dev/null
}

# big_garden DB [PLANTS]: the garden's plants replaced by PLANTS (10,000 unless
# given), its care log emptied.
big_garden() {
  sqlite3 "$1" <<SQL
DELETE FROM care_log;
DELETE FROM plants;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${2:-10000})
INSERT INTO plants (name, location, base_interval_days, is_outdoor, water_level,
                    consecutive_postpones, state, next_action, last_updated_at, created_at)
SELECT 'Plant ' || i, 'office', 3 + i % 20, i % 3 = 0, (i * 7) % 101, 0, 'normal', '',
       '2026-12-01T10:00:00+03:00', '2026-11-01T10:00:00+03:00'
FROM n;
SQL
}
