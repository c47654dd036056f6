#!/usr/bin/env bash
# bench/report_throughput.sh [BUILD_DIR] [ROUNDS]: the battle report's speed on one core, in
# heavy battles a second (100 battles of two ships with ten beams, ten launchers and twenty bays
# a side) and realistic battles a second (500 varied ships and planets), both files made by
# zem-battlegen (--mix bench-heavy and bench-realistic) from a fixed seed. The data files are the demo's (scripts/make-demo.sh).
# The two files are timed in turn ROUNDS times (default 5); the medians are printed, with the
# same figures for the report that keeps its pixels (--pixels) and their ratio.
# Goals: 1000 heavy and 3000 realistic battles a second without pixels.
# ZEM_BENCH_CORE chooses the core (default 1, or 0 on a machine of one core).
# ZEM_BENCH_BEFORE names another zem-report (an earlier build's copy): it is timed without pixels
# in the same rounds, each run right after the current one on the same file, and its figures and
# the ratio are printed too.
set -euo pipefail

source=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$source/build/default}" && pwd)
rounds=${2:-5}
report=$build/tools/report/zem-report
battlegen=$build/tools/battlegen/zem-battlegen
for needed in "$build/tools/zemkit/zemkit" "$report" "$battlegen"; do
  if [[ ! -x $needed ]]; then
    echo "report_throughput: $needed is missing; build the project first" >&2
    exit 1
  fi
done

"$source/scripts/make-demo.sh" "$build" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$battlegen" --mix bench-heavy --seed 20240611 --count 100 -o "$work/heavy.dat"
"$battlegen" --mix bench-realistic --seed 20240611 --count 500 -o "$work/realistic.dat"
cd "$build/demo-game"
core=${ZEM_BENCH_CORE:-$(( $(nproc) > 1 ? 1 : 0 ))}
before=${ZEM_BENCH_BEFORE:-}
if [[ -n $before && ! -x $before ]]; then
  echo "report_throughput: ZEM_BENCH_BEFORE=$before is not a program" >&2
  exit 1
fi

# Seconds zem-report takes over a file (with its extra options), after checking it replayed
# every battle without a fatal error.
run() {
  local program=$1 file=$2
  shift 2
  local start end
  start=$(date +%s.%N)
  taskset -c "$core" "$program" "$@" "$file" >"$work/out.jsonl"
  end=$(date +%s.%N)
  if grep -q '"fatal"' "$work/out.jsonl"; then
    echo "report_throughput: a battle of $file stopped with a fatal error" >&2
    exit 1
  fi
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f\n", e - s }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A times
for ((round = 1; round <= rounds; ++round)); do
  for kind in heavy realistic; do
    times[$kind]+="$(run "$report" "$work/$kind.dat") "
    if [[ -n $before ]]; then times[$kind-before]+="$(run "$before" "$work/$kind.dat") "; fi
    times[$kind-pixels]+="$(run "$report" "$work/$kind.dat" --pixels) "
  done
done
declare -A count=([heavy]=100 [realistic]=500)
for kind in heavy realistic; do
  t=$(tr ' ' '\n' <<<"${times[$kind]}" | grep . | median)
  tp=$(tr ' ' '\n' <<<"${times[$kind-pixels]}" | grep . | median)
  awk -v k="$kind" -v n="${count[$kind]}" -v t="$t" -v tp="$tp" 'BEGIN {
    printf "zem-report, %s: %.0f battles a second (%d in %.3f s); with pixels %.0f a second; %.1f times faster without\n", k, n / t, n, t, n / tp, tp / t
  }'
  if [[ -n $before ]]; then
    tb=$(tr ' ' '\n' <<<"${times[$kind-before]}" | grep . | median)
    awk -v k="$kind" -v n="${count[$kind]}" -v t="$t" -v tb="$tb" 'BEGIN {
      printf "  before (ZEM_BENCH_BEFORE), %s: %.0f battles a second (%d in %.3f s); now %.2f times as fast\n", k, n / tb, n, tb, tb / t
    }'
  fi
done
# How the realistic battles ended, to show they differ.
"$report" "$work/realistic.dat" | grep -o '"outcome":"[^"]*"' | sort | uniq -c | sort -rn | head -6
