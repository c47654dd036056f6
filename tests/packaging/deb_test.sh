#!/usr/bin/env bash
# tests/packaging/deb_test.sh BUILD_DIR: makes the Debian package of a built tree with CPack,
# unpacks it into a scratch root (never the real system) and runs the demo from there: the
# installed zem-headless replays a battle in the installed demo folder and hands off to the
# installed TOKSTUB, with the same screens as the build's own programs show, and the installed
# report tells how it ends; the installed zemkit finds the installed demo clean, and zem-demo
# makes its copy of the demo to launch. lintian finds no error in the package.
set -euo pipefail

build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "deb_test: $*" >&2
  exit 1
}

# --- the package ---
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack failed"
fi
debs=("$work"/out/zem_*.deb)
[ -f "${debs[0]}" ] || fail "no zem_*.deb in $(ls "$work/out")"
deb=${debs[0]}
[ "$(dpkg-deb -f "$deb" Package)" = zem ] || fail "the package is not named zem"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libpng libfreetype libgif libc6; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
# Debian's own checks: a copyright file, a changelog, a real maintainer address, a fitting
# section, compressed manual pages for every program; any error fails.
if ! lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log" >&2
  fail "lintian found errors"
fi

# --- unpacked into a scratch root ---
root=$work/root
dpkg-deb -x "$deb" "$root"
usr=$root/usr
for file in bin/ZEM bin/TOKSTUB bin/zemkit bin/zem-report bin/zem-headless bin/zem-demo \
  share/applications/zem.desktop share/man/man1/ZEM.1.gz share/man/man1/TOKSTUB.1.gz \
  share/man/man1/zemkit.1.gz share/man/man1/zem-report.1.gz share/man/man1/zem-headless.1.gz \
  share/man/man1/zem-demo.1.gz share/doc/zem/copyright share/doc/zem/changelog.gz \
  share/zem/demo-game/TECH.MOF share/zem/demo-game/RESOURCE.PLN \
  share/zem/demo-game/BEAMSPEC.DAT share/zem/demo-game/TORPSPEC.DAT \
  share/zem/demo-game/data/ZEM1.DAT share/zem/demo-source/battles.toml \
  share/zem/demo-source/contact-sheet.png share/pixmaps/zem.png; do
  [ -e "$usr/$file" ] || fail "$file is not in the package"
done
game=$usr/share/zem/demo-game
# The viewer hands off to the TOKSTUB of its game folder: there, a link to the installed one.
[ "$(readlink -f "$game/TOKSTUB")" = "$usr/bin/TOKSTUB" ] || fail "demo-game/TOKSTUB is not bin/TOKSTUB"
[ "$(readlink -f "$game/ZEM")" = "$usr/bin/ZEM" ] || fail "demo-game/ZEM is not bin/ZEM"
grep -qx 'Exec=zem-demo' "$usr/share/applications/zem.desktop" || fail "the desktop entry does not start zem-demo"

# --- the installed demo is clean ---
"$usr/bin/zemkit" check "$game" --player 1 --data "$game/data" >"$work/check.txt" ||
  fail "zemkit check of the installed demo: $(cat "$work/check.txt")"

# --- a battle replayed headless from the installed tree, and from the build's own ---
keys="SPACE ESC"
(cd "$game" && "$usr/bin/zem-headless" --player 1 --data data --battle 10 --keys "$keys" \
  --screenshots "$work/installed") 2>"$work/installed.log" ||
  fail "the installed run failed: $(cat "$work/installed.log")"
grep -q 'handed off to ./TOKSTUB, which ended with status 0' "$work/installed.log" ||
  fail "the installed run did not hand off: $(cat "$work/installed.log")"
# Battle 10 ends with both ships destroyed in one step, in the installed report too.
(cd "$game" && "$usr/bin/zem-report" --battle 10 data/ZEM1.DAT) >"$work/report.txt" ||
  fail "the installed zem-report failed"
grep -q 'left destroyed, right destroyed' "$work/report.txt" ||
  fail "battle 10 no longer ends with both ships destroyed: $(cat "$work/report.txt")"
cp -rL "$build/demo-game" "$work/reference-game"
(cd "$work/reference-game" && "$build/tools/headless/zem-headless" --player 1 --data data \
  --battle 10 --keys "$keys" --screenshots "$work/reference") 2>/dev/null
shots=$(ls "$work/reference" | wc -l)
[ "$shots" -ge 3 ] || fail "the reference run saved $shots screens"
diff -r "$work/reference" "$work/installed" >/dev/null || fail "the installed run's screens differ"

# --- zem-demo's own copy, launched without starting the viewer ---
HOME=$work/home XDG_DATA_HOME= "$usr/bin/zem-demo" --no-start 2>"$work/demo.log" ||
  fail "zem-demo --no-start: $(cat "$work/demo.log")"
copy=$work/home/.local/share/zem/demo-game
[ "$(readlink -f "$copy/TOKSTUB")" = "$usr/bin/TOKSTUB" ] || fail "the demo copy's TOKSTUB"
[ "$(cat "$copy/PATH.DAT")" = "$copy/data/" ] || fail "the demo copy's PATH.DAT: $(cat "$copy/PATH.DAT")"
[ ! -s "$work/demo.log" ] || fail "the demo copy has findings: $(cat "$work/demo.log")"
"$usr/bin/zemkit" check "$copy" >/dev/null || fail "zemkit check of the demo copy"

# --- every manual page's examples, as they stand, with the unpacked tree as /usr ---
source=$(cd "$(dirname "$0")/../.." && pwd)
for page in "$source"/docs/man/*.1; do
  examples=$(sed -n '/^\.SH EXAMPLES/,/^\.SH/p' "$page" | sed -n '/^\.nf/,/^\.fi/p' |
    grep -v -e '^\.nf' -e '^\.fi' | sed -e 's/\\-/-/g' -e "s|/usr/share/|$usr/share/|g")
  [ -n "$examples" ] || fail "$(basename "$page") has no example"
  place=$work/examples/$(basename "$page")
  mkdir -p "$place"
  # One shell, as a reader types them; a line that starts the viewer ends with its "no display"
  # status here, and only that may fail.
  if ! (cd "$place" && HOME=$work/home XDG_DATA_HOME= PATH="$usr/bin:$PATH" DISPLAY= \
    WAYLAND_DISPLAY= SDL_VIDEODRIVER= SDL_AUDIODRIVER=dummy bash -ec "$examples") \
    >"$work/example.log" 2>&1 && ! grep -q 'no display can be reached' "$work/example.log"; then
    fail "$(basename "$page"): its examples failed: $(cat "$work/example.log")"
  fi
done
echo "deb_test: $(basename "$deb") installs and runs the demo"
