#!/usr/bin/env bash
# CPU and output of the running dashboard in a real terminal (tmux), read
# from /proc over a fixed window: the About tab (animated) and the plants tab
# (idle) at 80x24 and 200x60.
#
#   bash bench/about_cpu.sh [path/to/vesk] [seconds]
#
# Prints, per case, the CPU ticks (utime + stime) spent in the window, that
# as a share of one core, and the bytes vesk wrote to the terminal per
# second and per frame (at the About tab's 30 frames a second).
set -euo pipefail
# The temporary HOME decides where vesk keeps its files, whatever the caller's session says.
unset XDG_CONFIG_HOME XDG_CACHE_HOME

VESK=${1:-build/vesk}
SECONDS_WINDOW=${2:-10}
VESK=$(readlink -f "$VESK")
HZ=$(getconf CLK_TCK)
ROOT=$(mktemp -d /tmp/vesk-cpu-XXXXXX)
SOCKET="vesk-cpu-$$"
RUN=0
trap 'tmux -L "$SOCKET-$RUN" kill-server 2>/dev/null || true; rm -rf "$ROOT"' EXIT

mkdir -p "$ROOT/home/.config/vesk"
# Fast boot, and a weather service on a closed local port: no network.
cat > "$ROOT/home/.config/vesk/settings.toml" <<'TOML'
language = 'en'
fast_boot = true

[weather_api]
geocoding_url = 'http://127.0.0.1:9'
forecast_url = 'http://127.0.0.1:9'
TOML

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
written() { awk '/^wchar/ {print $2}' "/proc/$1/io"; }

measure() {  # width height key label
  local w=$1 h=$2 key=$3 label=$4
  RUN=$((RUN + 1))  # a server of its own: the last one may still be going away
  local sock="$SOCKET-$RUN"
  tmux -L "$sock" -f /dev/null new-session -d -x "$w" -y "$h" \
    "exec env -i HOME=$ROOT/home LANG=C.UTF-8 TERM=xterm-256color COLORTERM=truecolor $VESK"
  local pid
  pid=$(tmux -L "$sock" display-message -p '#{pane_pid}')
  sleep 1.5
  if [ -n "$key" ]; then tmux -L "$sock" send-keys "$key"; fi
  sleep 1.5
  local t0 b0 t1 b1
  t0=$(ticks "$pid"); b0=$(written "$pid")
  sleep "$SECONDS_WINDOW"
  t1=$(ticks "$pid"); b1=$(written "$pid")
  tmux -L "$sock" kill-server
  local dt=$((t1 - t0)) db=$((b1 - b0))
  awk -v l="$label" -v w="$w" -v h="$h" -v dt="$dt" -v hz="$HZ" -v s="$SECONDS_WINDOW" -v db="$db" 'BEGIN {
    printf "%-6s %3dx%-3d  ticks %4d  cpu %5.2f %%  bytes/s %9.0f  bytes/frame %7.0f\n",
      l, w, h, dt, 100 * dt / (hz * s), db / s, db / s / 30 }'
}

measure 80 24 5 about
measure 200 60 5 about
measure 80 24 "" idle
measure 200 60 "" idle
