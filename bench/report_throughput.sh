#!/usr/bin/env bash
# bench/report_throughput.sh [BUILD_DIR] [BATTLES]: the battle report's speed. Makes the demo's
# data files with the kit (scripts/make-demo.sh), a battle file of BATTLES (default 1000) varied
# battles from generated TOML (zemkit battles), and times zem-report over it on one core.
# Goal: 100 battles a second or more.
set -euo pipefail

source=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$source/build/default}" && pwd)
battles=${2:-1000}
for needed in "$build/tools/zemkit/zemkit" "$build/tools/report/zem-report"; do
  if [[ ! -x $needed ]]; then
    echo "report_throughput: $needed is missing; build the project first" >&2
    exit 1
  fi
done

"$source/scripts/make-demo.sh" "$build" >/dev/null
game=$build/demo-game
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Ships and planets of every size, armed with every weapon kind; the same file every run.
awk -v n="$battles" 'BEGIN {
  srand(20240611)
  for (k = 1; k <= n; ++k) {
    planet = (k % 5 == 0)
    printf "[[battle]]\nseed = %d\nisPlanet = %d\nplanetTemperature = %d\n", int(rand() * 2147483646), planet, int(rand() * 100)
    printf "leftName = \"Ship %d\"\nrightName = \"%s %d\"\n", k, planet ? "World" : "Ship", k
    for (s = 0; s < 2; ++s) {
      side = s == 0 ? "left" : "right"
      beams = int(rand() * 11); bays = int(rand() * 3) == 0 ? int(rand() * 21) : 0
      launchers = int(rand() * 11)
      printf "%sMass = %d\n%sCrew = %d\n%sOwner = %d\n", side, 20 + int(rand() * 400), side, 50 + int(rand() * 600), side, 1 + int(rand() * 11)
      printf "%sPicture = %d\n%sDamage = %d\n%sShield = %d\n", side, 5 + int(rand() * 16), side, int(rand() * 40), side, int(rand() * 101)
      printf "%sBeamType = %d\n%sBeamCount = %d\n%sBayCount = %d\n", side, 1 + int(rand() * 10), side, beams, side, bays
      printf "%sTorpedoType = %d\n%sLauncherCount = %d\n%sAmmo = %d\n", side, 1 + int(rand() * 10), side, launchers, side, int(rand() * 60)
    }
    printf "rightId = %d\n\n", int(rand() * 500)
  }
}' >"$work/battles.toml"
"$build/tools/zemkit/zemkit" battles "$work/battles.toml" -o "$work/ZEM1.DAT" >/dev/null

cd "$game"
start=$(date +%s.%N)
taskset -c 0 "$build/tools/report/zem-report" "$work/ZEM1.DAT" >"$work/report.jsonl"
end=$(date +%s.%N)
replayed=$(wc -l <"$work/report.jsonl")
fatal=$(grep -c '"fatal"' "$work/report.jsonl" || true)
awk -v s="$start" -v e="$end" -v b="$replayed" -v f="$fatal" 'BEGIN {
  t = e - s
  printf "zem-report: %d battles in %.2f s on one core: %.0f battles a second (%d fatal)\n", b, t, b / t, f
}'
# How the battles ended, to show they differ.
grep -o '"outcome":"[^"]*"' "$work/report.jsonl" | sort | uniq -c | sort -rn | head -6
