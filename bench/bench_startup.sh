#!/usr/bin/env bash
# Time from starting the dashboard in a tmux pane (80x24, fast boot) to the
# first complete frame on screen, i.e. until the bottom border is drawn. The
# first run creates and seeds the database; the others reuse it. The weather
# service is a refused port on 127.0.0.1, so no request leaves the machine.
# A baseline pane that prints the same corner at once gives the share of tmux
# and the polling; the difference is vesk's own.
# Usage: bench/bench_startup.sh [path/to/vesk] [runs]
set -euo pipefail
# The temporary HOME decides where vesk keeps its files, whatever the caller's session says.
unset XDG_CONFIG_HOME XDG_CACHE_HOME
vesk=$(realpath "${1:-build/vesk}")
runs=${2:-10}
work=$(mktemp -d)
socket="vesk-bench-$$"
tmx() { env -i PATH=/usr/bin:/bin LANG=C.UTF-8 TMUX_TMPDIR="$work" tmux -u -f /dev/null -L "$socket" "$@"; }
trap 'tmx kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

home="$work/home"
mkdir -p "$home/.config/vesk"
cat > "$home/.config/vesk/settings.toml" <<'TOML'
fast_boot = true

[weather_api]
geocoding_url = 'http://127.0.0.1:9'
forecast_url = 'http://127.0.0.1:9'
TOML

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Milliseconds from starting `command` in a fresh pane to the corner.
first_frame() {
  local start end
  start=$(now_ms)
  tmx new-session -d -s bench -x 80 -y 24 "$1"
  until tmx capture-pane -p -t bench 2>/dev/null | sed -n 24p | grep -q '╯'; do :; done
  end=$(now_ms)
  tmx kill-server 2>/dev/null || true
  echo $((end - start))
}

baseline="printf '\\033[24;80H╯'; exec sleep 60"
dashboard="exec env -i HOME='$home' LANG=C.UTF-8 TERM=xterm-256color COLORTERM=truecolor '$vesk'"
for i in $(seq 1 "$runs"); do
  echo "run $i: vesk $(first_frame "$dashboard") ms, baseline $(first_frame "$baseline") ms"
done
