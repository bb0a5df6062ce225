#!/usr/bin/env bash
# The Debian package, made by CPack from the already built program: its name,
# its files and their owner, its control fields with the computed
# dependencies, a program that runs from the unpacked tree, the manual page
# it carries, and lintian's pedantic verdict (each tag explained in the README).
# Usage: deb_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 src=$2 version=$3

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log" >&2
  echo "FAIL: cpack did not make the package" >&2
  exit 1
fi
deb=$tmp/out/vesk_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$deb" ]; then
  echo "FAIL: no $(basename "$deb"); cpack made: $(cd "$tmp/out" && ls ./*.deb 2>/dev/null)" >&2
  exit 1
fi

contents=$(dpkg-deb -c "$deb")
expected='./usr/bin/vesk
./usr/lib/systemd/user/vesk-notify.service
./usr/lib/systemd/user/vesk-notify.timer
./usr/share/bash-completion/completions/vesk
./usr/share/doc/vesk/changelog.gz
./usr/share/doc/vesk/copyright
./usr/share/fish/vendor_completions.d/vesk.fish
./usr/share/man/man1/vesk.1.gz
./usr/share/zsh/vendor-completions/_vesk'
files=$(awk '$1 !~ /^d/ {print $6}' <<<"$contents" | LC_ALL=C sort)
if [ "$files" != "$expected" ]; then
  fail "package files differ from the expected list:"
  diff <(echo "$expected") <(echo "$files") >&2 || true
fi
awk '$2 != "root/root" {bad = 1} END {exit bad}' <<<"$contents" || fail "files not owned by root/root"
awk '$1 ~ /^-/ && $6 != "./usr/bin/vesk" && $1 != "-rw-r--r--" {bad = 1} END {exit bad}' \
  <<<"$contents" || fail "data files are not 0644"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vesk ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is '$(field Maintainer)'"
depends=$(field Depends)
# libc6 and libsqlite3-0 only come from dpkg-shlibdeps; libcurl4 and libical3 are declared.
for dep in libc6 libsqlite3-0 libcurl4 tzdata libical3; do
  grep -qE "(^|, )${dep//+/\\+}( \(|,|$)" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
# The C++ runtime is the system's, named by dpkg-shlibdeps.
grep -qE "(^|, )libstdc\+\+6( \(|,|$)" <<<"$depends" || fail "Depends lacks libstdc++6: $depends"
grep -qE "(^|, )libnotify-bin(,|$)" <<<"$(field Recommends)" || fail "Recommends lacks libnotify-bin: $(field Recommends)"
info=$(dpkg-deb -I "$deb")
grep -q '^ Depends: ' <<<"$info" || fail "dpkg-deb -I shows no Depends"

dpkg-deb -x "$deb" "$tmp/root"
out=$("$tmp/root/usr/bin/vesk" -version)
[ "$out" = "vesk v$version" ] || fail "packaged program printed '$out'"
grep -qx 'ExecStart=/usr/bin/vesk -notify' "$tmp/root/usr/lib/systemd/user/vesk-notify.service" ||
  fail "the packaged service does not run /usr/bin/vesk"
cmp -s <(gzip -dc "$tmp/root/usr/share/man/man1/vesk.1.gz") "$src/man/vesk.1" ||
  fail "packaged manual page differs from man/vesk.1"

# lintian, pedantic and experimental tags too: every tag it reports must be
# one the README's packaging notes explain ("- `tag` (...)" lines). Its
# status 2 only says it found tags; a lintian that is missing or stops on an
# error of its own gives no verdict, and that fails.
grep -q '^Upstream-Name: vesk$' "$tmp/root/usr/share/doc/vesk/copyright" || fail "copyright is not machine-readable"
grep -q '^License: Expat$' "$tmp/root/usr/share/doc/vesk/copyright" || fail "copyright does not say MIT (Expat)"
run_lintian() {  # LOG
  local status=0
  lintian --pedantic -E --display-info --tag-display-limit 0 "$deb" >"$1" 2>&1 || status=$?
  case $status in
    0 | 2) ;;
    *)
      echo "FAIL: lintian gave no verdict (status $status): $(tail -n 3 "$1")" >&2
      return 1
      ;;
  esac
}
mkdir "$tmp/broken"
printf '#!/bin/sh\necho "lintian: internal error" >&2\nexit 1\n' >"$tmp/broken/lintian"
chmod +x "$tmp/broken/lintian"
if (PATH=$tmp/broken:$PATH run_lintian "$tmp/broken.log") 2>/dev/null; then
  fail "a lintian that stops on an error was taken for a verdict"
fi
run_lintian "$tmp/lintian.log" || failures=$((failures + 1))
grep -v 'running with root privileges' "$tmp/lintian.log" || true
explained=$(sed -n '/^## Packaging notes/,/^## /p' "$src/README.md" | sed -n 's/^- `\([a-z0-9-]*\)`.*/\1/p')
while read -r severity tag; do
  grep -qx -- "$tag" <<<"$explained" || fail "lintian $severity tag not explained in the README's packaging notes: $tag"
done < <(sed -n 's/^\([EWIPX]\): vesk[^:]*: \([a-z0-9-]*\).*/\1 \2/p' "$tmp/lintian.log" | sort -u)

if [ "$failures" -gt 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "Debian package $(basename "$deb"): all checks passed"
