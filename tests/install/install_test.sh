#!/usr/bin/env bash
# A plain install into a temporary prefix: exactly the expected files, a
# stripped program that runs, a manual page that man renders without
# warnings, and completions that answer in bash, zsh and fish. The options
# listed by `vesk -h` must appear in the manual page and in every completion.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
# The temporary HOME decides where vesk keeps its files, whatever the caller's session says.
unset XDG_CONFIG_HOME XDG_CACHE_HOME
build=$1 src=$2 version=$3

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# No --strip: the install rules strip the program themselves.
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log"

expected='bin/vesk
share/bash-completion/completions/vesk
share/fish/vendor_completions.d/vesk.fish
share/man/man1/vesk.1
share/systemd/user/vesk-notify.service
share/systemd/user/vesk-notify.timer
share/zsh/site-functions/_vesk'
actual=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
  fail "installed files differ from the expected list:"
  diff <(echo "$expected") <(echo "$actual") >&2 || true
fi

vesk=$prefix/bin/vesk
case $(file -b "$vesk") in
  *"not stripped"*) fail "bin/vesk is not stripped" ;;
  *ELF*", stripped"*) ;;
  *) fail "bin/vesk: unexpected file type: $(file -b "$vesk")" ;;
esac
out=$(HOME="$tmp/home" "$vesk" -version)
[ "$out" = "vesk v$version" ] || fail "-version printed '$out'"
[ ! -e "$tmp/home" ] || fail "-version created files under HOME"

page=$prefix/share/man/man1/vesk.1
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man reports: $warnings"
rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
grep -q "^vesk $version " <<<"$(tail -n 1 <<<"$rendered")" || fail "manual page footer does not say vesk $version"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES "SEE ALSO"; do
  grep -qx "$section" <<<"$rendered" || fail "manual page has no $section section"
done

# The option names as the program itself lists them, e.g. "version" and "h".
mapfile -t options < <("$vesk" -h | sed -n 's/^  -\([a-z]*\).*/\1/p')
[ "${#options[@]}" -ge 6 ] || fail "could not read the options from vesk -h"
for name in "${options[@]}"; do
  grep -q -- "^ *-$name\b" <<<"$rendered" || fail "manual page does not list -$name"
done

# bash: the completion function is called as bash would call it.
bash_complete() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _vesk
           printf "%s\n" "${COMPREPLY[@]}"' _ \
    "$prefix/share/bash-completion/completions/vesk" vesk "$@" | LC_ALL=C sort | paste -sd' ' -
}
got=$(bash_complete "")
[[ " $got " == *" -help "* ]] || fail "bash does not offer -help"
for name in "${options[@]}"; do
  [[ " $got " == *" -$name "* ]] || fail "bash does not offer -$name"
  [[ $name == h ]] || [[ " $got " == *" --$name "* ]] || fail "bash does not offer --$name"
done
while IFS='|' read -r words want; do
  read -ra argv <<<"$words"
  got=$(bash_complete "${argv[@]}")
  [ "$got" = "$want" ] || fail "bash completion of '$words': got '$got', want '$want'"
done <<'EOF'
-js|-json
--su|--summary
-tr|-transparent
--json =|false true
--json = t|true
EOF

# zsh: the completion runs as a function with zsh's helpers stubbed to print.
zsh_out=$(zsh -f -c '
  fpath=("$1" $fpath); autoload -Uz _vesk
  _describe() { print -rl -- "${(@P)4}" }
  compset() { PREFIX=${PREFIX#*=} }
  _wanted() { print -r -- "value:$PREFIX:${@[5,-1]}" }
  PREFIX=-; _vesk; PREFIX=--json=t; _vesk' _ "$prefix/share/zsh/site-functions")
for name in "${options[@]}"; do
  grep -q -- "^-$name:" <<<"$zsh_out" || fail "zsh does not offer -$name"
  [[ $name == h ]] || grep -q -- "^--$name:" <<<"$zsh_out" || fail "zsh does not offer --$name"
done
grep -qx 'value:t:true false' <<<"$zsh_out" || fail "zsh does not offer true/false after ="

# fish: its own completion engine, without the user's configuration.
fish_out=$(fish --no-config -c 'source $argv[1]; complete -C"vesk -"; complete -C"vesk --"' \
  "$prefix/share/fish/vendor_completions.d/vesk.fish" | cut -f1)
for name in "${options[@]}"; do
  grep -qx -- "-$name" <<<"$fish_out" || fail "fish does not offer -$name"
  [[ $name == h ]] || grep -qx -- "--$name" <<<"$fish_out" || fail "fish does not offer --$name"
done

# Hardening as Debian checks it: relocations read-only and bound at load,
# a position-independent program, fortified libc calls and the stack
# protector (both seen as the checking functions it imports).
dynamic=$(readelf -d -W "$vesk")
grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || fail "bin/vesk is not linked with -z now"
readelf -l -W "$vesk" | grep -q GNU_RELRO || fail "bin/vesk has no RELRO segment"
readelf -h -W "$vesk" | grep -Eq 'Type: +DYN' || fail "bin/vesk is not position-independent"
imports=$(readelf --dyn-syms -W "$vesk")
grep -Eq ' __[a-z_]+_chk(@|$)' <<<"$imports" || fail "bin/vesk calls no fortified functions"
grep -q ' __stack_chk_fail' <<<"$imports" || fail "bin/vesk has no stack protector"

# make install and make uninstall: the prefix ends as it was, with what was
# there before (a folder of its own, another program's manual page) kept.
made="$tmp/made prefix"
mkdir -p "$made/bin" "$made/share/man/man1"
echo "another page" >"$made/share/man/man1/other.1"
snapshot() { (cd "$made" && find . -printf '%y %m %p\n' | LC_ALL=C sort); }
before=$(snapshot)
# The build folder's notes of a real make install are kept aside meanwhile.
mkdir -p "$tmp/notes"
for note in make-install-manifest.txt make-install-folders.txt; do
  if [ -f "$build/$note" ]; then mv "$build/$note" "$tmp/notes/"; fi
done
trap 'mv "$tmp"/notes/* "$build"/ 2>/dev/null || true; rm -rf "$tmp"' EXIT
make_vesk() { make -s -C "$src" BUILD="$build" PREFIX="$made" "$@"; }
if make_vesk install >"$tmp/make-install.log" 2>&1; then
  [ -x "$made/bin/vesk" ] || fail "make install put no bin/vesk"
  [ -f "$made/share/bash-completion/completions/vesk" ] || fail "make install put no bash completion"
  make_vesk uninstall >"$tmp/make-uninstall.log" 2>&1 || fail "make uninstall failed: $(cat "$tmp/make-uninstall.log")"
  after=$(snapshot)
  if [ "$before" != "$after" ]; then
    fail "make uninstall did not leave the prefix as before make install:"
    diff <(echo "$before") <(echo "$after") >&2 || true
  fi
else
  fail "make install failed: $(cat "$tmp/make-install.log")"
fi
# Without a manifest: a clear message, a failure, and nothing removed.
if make_vesk uninstall >"$tmp/no-manifest.log" 2>&1; then fail "make uninstall without a manifest succeeded"; fi
grep -q "nothing removed" "$tmp/no-manifest.log" || fail "make uninstall without a manifest said: $(cat "$tmp/no-manifest.log")"
[ "$(snapshot)" = "$before" ] || fail "make uninstall without a manifest changed the prefix"

# The reminder's systemd user units: systemd accepts them (with the manual
# page they point at found under the prefix), the service runs this prefix's
# program, and running it as the timer would announces a thirsty sample plant
# once, through a stand-in notify-send found first in PATH.
units=$prefix/share/systemd/user
mkdir -m 700 "$tmp/runtime"
verify=$(cd "$units" && XDG_RUNTIME_DIR=$tmp/runtime MANPATH=$prefix/share/man \
  systemd-analyze --user verify ./vesk-notify.timer ./vesk-notify.service 2>&1) ||
  fail "systemd-analyze verify failed: $verify"
[ -z "$verify" ] || fail "systemd-analyze verify reports: $verify"
grep -qx "ExecStart=$prefix/bin/vesk -notify" "$units/vesk-notify.service" ||
  fail "the service does not run $prefix/bin/vesk: $(grep ExecStart "$units/vesk-notify.service")"
grep -qx 'Persistent=true' "$units/vesk-notify.timer" || fail "the timer is not persistent"
grep -qx 'WantedBy=timers.target' "$units/vesk-notify.timer" || fail "the timer cannot be enabled"
mkdir -p "$tmp/fake" "$tmp/user/.config/vesk"
printf '#!/bin/sh\nprintf "%%s|" "$@" >> "$HOME/notified.log"; echo >> "$HOME/notified.log"\n' \
  >"$tmp/fake/notify-send"
chmod +x "$tmp/fake/notify-send"
printf "language = 'en'\n[weather_api]\ngeocoding_url = 'http://127.0.0.1:1'\nforecast_url = 'http://127.0.0.1:1'\n" \
  >"$tmp/user/.config/vesk/settings.toml"
exec_start=$(sed -n 's/^ExecStart=//p' "$units/vesk-notify.service")
for run in 1 2; do
  # Word splitting is the point: the unit's command line, as systemd splits it.
  # shellcheck disable=SC2086
  HOME=$tmp/user PATH=$tmp/fake:/usr/bin:/bin $exec_start || fail "run $run of '$exec_start' failed"
done
want='--app-name=vesk|💧 1 plant needs water|• Monstera (Office)|'
got=$(cat "$tmp/user/notified.log" 2>/dev/null || true)
[ "$got" = "$want" ] || fail "two runs of the service notified '$got', want '$want' once"

# `systemctl --user enable` finds the units only in a folder the user
# manager searches: checked for a per-user prefix (under its own HOME) and for
# /usr/local (installed into a staging root), with none of the caller's XDG
# folders in the way.
unit_paths() {
  env -u XDG_DATA_HOME -u XDG_DATA_DIRS -u XDG_CONFIG_DIRS HOME="$1" XDG_RUNTIME_DIR="$tmp/runtime" \
    systemd-analyze --user unit-paths
}
cmake --install "$build" --prefix "$tmp/user/.local" >/dev/null
for unit in vesk-notify.timer vesk-notify.service; do
  [ -f "$tmp/user/.local/share/systemd/user/$unit" ] || fail "the per-user prefix has no share/systemd/user/$unit"
done
unit_paths "$tmp/user" | grep -qx "$tmp/user/.local/share/systemd/user" ||
  fail "the user manager does not search HOME/.local/share/systemd/user: $(unit_paths "$tmp/user")"
DESTDIR=$tmp/stage cmake --install "$build" --prefix /usr/local >/dev/null
timer=$(cd "$tmp/stage" && find . -name vesk-notify.timer | sed 's|^\.||')
[ -n "$timer" ] || fail "an install to /usr/local has no vesk-notify.timer"
unit_paths "$tmp/user" | grep -qx "$(dirname "$timer")" ||
  fail "the user manager does not search $(dirname "$timer"): $(unit_paths "$tmp/user")"

if [ "$failures" -gt 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "install into a temporary prefix: all checks passed"
