#!/usr/bin/env bash
# Builds the libFuzzer targets (preset `fuzz`, clang) and runs each for DURATION seconds
# (default 600), several at once. The committed seeds in fuzz/corpus/<target>/ are copied into
# build/fuzz/corpus/<target>/, which the run grows; a crash leaves its input in
# build/fuzz/artifacts/<target>/ and makes the script fail.
#
#   scripts/fuzz.sh [DURATION] [TARGET...]      e.g. scripts/fuzz.sh 60 battle glyph
set -euo pipefail
cd "$(dirname "$0")/.."

duration=${1:-600}
shift || true

echo "== fuzz: configure and build"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" >/dev/null

build=$PWD/build/fuzz
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for program in "$build"/fuzz/fuzz_*; do targets+=("${program##*/fuzz_}"); done
fi

# The longest input a target reads whole: the battle target's ZEM1.DAT is the count and the
# three records the browser steps through; bytes past them would never be read.
max_len() {
  case $1 in
    battle) echo 302 ;;
    *) echo 0 ;;  # libFuzzer's own choice
  esac
}

run_target() {
  local target=$1
  local corpus=$build/corpus/$target
  local artifacts=$build/artifacts/$target
  mkdir -p "$corpus" "$artifacts"
  if [[ -d fuzz/corpus/$target ]]; then cp -n fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true; fi
  "$build/fuzz/fuzz_$target" "$corpus" -max_total_time="$duration" -timeout=30 \
    -max_len="$(max_len "$target")" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" >"$build/fuzz-$target.log" 2>&1
}

summary() {
  local target=$1 status=$2
  local log=$build/fuzz-$target.log
  local execs rate cov
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' || true)
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | awk '{print $2}' || true)
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || true)
  local crashes
  crashes=$(find "$build/artifacts/$target" -type f | wc -l)
  printf '%-12s %s  execs %s  %s exec/s  %s  crashes %s\n' "$target" \
    "$([[ $status -eq 0 ]] && echo ok || echo FAILED)" "${execs:-?}" "${rate:-?}" "${cov:-cov: ?}" \
    "$crashes"
}

echo "== fuzz: ${#targets[@]} targets, ${duration} s each"
jobs=$(nproc)
declare -A pids
status=0
pending=("${targets[@]}")
running=()
results=()
while [[ ${#pending[@]} -gt 0 || ${#running[@]} -gt 0 ]]; do
  while [[ ${#pending[@]} -gt 0 && ${#running[@]} -lt $jobs ]]; do
    target=${pending[0]}
    pending=("${pending[@]:1}")
    run_target "$target" &
    pids[$target]=$!
    running+=("$target")
  done
  wait -n || true
  still=()
  for target in "${running[@]}"; do
    if kill -0 "${pids[$target]}" 2>/dev/null; then
      still+=("$target")
    else
      rc=0
      wait "${pids[$target]}" || rc=$?
      results+=("$(summary "$target" "$rc")")
      if [[ $rc -ne 0 ]]; then
        status=1
        echo "fuzz: $target failed; last lines of $build/fuzz-$target.log:" >&2
        tail -40 "$build/fuzz-$target.log" >&2
      fi
    fi
  done
  running=("${still[@]+"${still[@]}"}")
done
printf '%s\n' "${results[@]}"
failed=0
for line in "${results[@]}"; do [[ $line == *FAILED* ]] && failed=$((failed + 1)); done
echo "fuzz: $((${#targets[@]} - failed)) passed, $failed failed"
exit $status
