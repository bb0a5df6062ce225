#!/usr/bin/env bash
# The status-bar recipes of the README and the manual page, taken from those
# texts and run as a bar would run them: the polybar and i3blocks commands,
# and the waybar script on the real JSON report and on an empty garden.
# The temporary HOME's city sits at 0,0 so the reports ask no weather service,
# and [weather_api] points at a closed local port in case one ever did.
# Usage: status_bar_test.sh VESK_BINARY SOURCE_DIR
set -euo pipefail
# The temporary HOME decides where vesk keeps its files, whatever the caller's session says.
unset XDG_CONFIG_HOME XDG_CACHE_HOME
vesk=$1 src=$2

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

export HOME=$tmp/home LC_ALL=C.UTF-8 TZ=UTC
mkdir -p "$HOME/.config/vesk" "$tmp/bin" "$tmp/empty-bin"
cat >"$HOME/.config/vesk/settings.toml" <<'EOF'
language = 'en'

[weather_city]
name = 'Null Island'
latitude = 0.0
longitude = 0.0
timezone = 'UTC'

[weather_api]
geocoding_url = 'http://127.0.0.1:9'
forecast_url = 'http://127.0.0.1:9'
EOF
ln -s "$vesk" "$tmp/bin/vesk"
printf '#!/bin/sh\necho "[]"\n' >"$tmp/empty-bin/vesk"
chmod +x "$tmp/empty-bin/vesk"

# Code blocks of the README, and the .EX/.EE examples of the manual page with
# its escapes undone.
# Each block ends with an empty line.
awk '/^```/ {if (inside) print ""; inside = !inside; next} inside' "$src/README.md" >"$tmp/readme.txt"
awk '/^\.EE/ {inside = 0; print ""} inside; /^\.EX/ {inside = 1}' "$src/man/vesk.1" |
  sed -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" -e 's/\\e/\\/g' >"$tmp/manual.txt"

check_summary() {  # source, command
  local out lines
  out=$(PATH="$tmp/bin:$PATH" sh -c "$2") || { fail "$1: '$2' failed"; return; }
  lines=$(printf '%s\n' "$out" | wc -l)
  [ "$lines" -eq 1 ] || fail "$1: '$2' printed $lines lines"
  grep -qxE '🌿 vesk: ok|💧 vesk: [0-9]+ needs? watering!' <<<"$out" ||
    fail "$1: '$2' printed '$out'"
}

check_waybar() {  # source, script file
  local out plants
  out=$(PATH="$tmp/bin:$PATH" sh "$2") || { fail "$1: the waybar script failed"; return; }
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "$1: waybar needs one line, got: $out"
  jq -e 'type == "object" and (keys == ["class", "text", "tooltip"])
         and all(.[]; type == "string") and (.class == "ok" or .class == "thirsty")' \
    <<<"$out" >/dev/null || fail "$1: waybar output is not the expected object: $out"
  plants=$(vesk_json | jq length)
  [ "$(jq -r .tooltip <<<"$out" | wc -l)" -eq "$plants" ] ||
    fail "$1: the tooltip should have one line per plant: $out"
  # A garden where nothing needs water reads "ok".
  out=$(PATH="$tmp/empty-bin:$PATH" sh "$2")
  jq -e '.text == "ok" and .class == "ok" and .tooltip == ""' <<<"$out" >/dev/null ||
    fail "$1: an empty garden gives $out"
}

vesk_json() { "$vesk" -json; }

for source in readme manual; do
  text=$tmp/$source.txt
  polybar=$(sed -n 's/^exec = //p' "$text")
  i3blocks=$(sed -n 's/^command=//p' "$text")
  [ -n "$polybar" ] || fail "$source: no polybar exec line"
  [ -n "$i3blocks" ] || fail "$source: no i3blocks command line"
  [ -z "$polybar" ] || check_summary "$source polybar" "$polybar"
  [ -z "$i3blocks" ] || check_summary "$source i3blocks" "$i3blocks"

  # The waybar script: from its #!/bin/sh line to the end of its block.
  awk '/^#!\/bin\/sh$/ {inside = 1} inside && /^$/ {exit} inside' "$text" >"$tmp/$source-waybar.sh"
  if grep -q 'vesk -json | jq' "$tmp/$source-waybar.sh"; then
    check_waybar "$source" "$tmp/$source-waybar.sh"
  else
    fail "$source: no waybar script"
  fi
done
cmp -s "$tmp/readme-waybar.sh" "$tmp/manual-waybar.sh" ||
  fail "the README and the manual page show different waybar scripts"

if [ "$failures" -gt 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "status-bar recipes of the README and the manual page: all checks passed"
