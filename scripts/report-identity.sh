#!/usr/bin/env bash
# scripts/report-identity.sh BUILD_DIR OLD_REPORT [BATTLES]: checks that the battle report of
# BUILD_DIR gives byte for byte what OLD_REPORT (a zem-report kept from before a change) gives,
# over BATTLES generated battles (default 10000: zem-battlegen --mix mixed, seed 20261221) in the
# demo's game folder: the JSON lines and the --text table, the --trace lines of the first 1000 of
# them (compared by their SHA-256, as they run to tens of millions of lines; a report from before
# its trace memory was freed needs about 1 GB for them), then 300 hostile battles that may name
# missing pictures, one --battle K at a time, so that each fatal-error stop is compared too.
# Refactorings of the combat code must pass it; it changes nothing in the tree.
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: $0 BUILD_DIR OLD_REPORT [BATTLES]" >&2
  exit 2
fi
source=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
old=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
battles=${3:-10000}
new=$build/tools/report/zem-report
gen=$build/tools/battlegen/zem-battlegen
for needed in "$new" "$gen" "$old"; do
  [[ -x $needed ]] || { echo "report-identity: $needed is missing" >&2; exit 2; }
done

"$source/scripts/make-demo.sh" "$build" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$gen" --mix mixed --seed 20261221 --count "$battles" -o "$work/ZEM1.DAT"
"$gen" --mix mixed --seed 20261221 --count $((battles < 1000 ? battles : 1000)) -o "$work/TRACE.DAT"
"$gen" --mix hostile --any-picture --seed 7 --count 300 -o "$work/FATAL.DAT"
cd "$build/demo-game"

status=0
same() {
  if cmp -s "$2" "$3"; then echo "same: $1"; else echo "DIFFERENT: $1"; status=1; fi
}
for who in old new; do
  report=$old
  [[ $who == new ]] && report=$new
  "$report" "$work/ZEM1.DAT" >"$work/$who.json" || true
  "$report" --text "$work/ZEM1.DAT" >"$work/$who.txt" || true
  "$report" --trace "$work/TRACE.DAT" | sha256sum >"$work/$who.trace" || true
  for k in $(seq 1 300); do
    "$report" --battle "$k" "$work/FATAL.DAT" || echo "status $?"
  done >"$work/$who.fatal" 2>&1
done
same "JSON of $battles battles ($(wc -l <"$work/new.json") lines)" "$work/old.json" "$work/new.json"
same "--text table" "$work/old.txt" "$work/new.txt"
same "--trace lines of the first battles (SHA-256 $(cut -c1-16 "$work/new.trace"))" "$work/old.trace" "$work/new.trace"
same "300 hostile battles one at a time ($(grep -c '"fatal"' "$work/new.fatal") fatal)" \
  "$work/old.fatal" "$work/new.fatal"
exit $status
