#!/usr/bin/env bash
# Builds ZEM with warnings as errors and runs every test, then again under the address and
# undefined-behaviour sanitizers, then the web edition's browser test and the fuzz targets.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
status=0

run_preset() {
  local preset=$1
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  echo "== $preset: tests"
  local log
  log=$(mktemp)
  if ctest --preset "$preset" -j"$jobs" >"$log" 2>&1; then
    grep -E 'tests passed|tests failed|Total Test time' "$log" || true
  else
    cat "$log"
    status=1
  fi
  rm -f "$log"
}

run_preset ci
run_preset asan

# The web edition in headless Chromium, against the native build's headless runs.
if ! tests/web/run.sh build/ci; then
  status=1
fi

# Every fuzz target for a minute on its committed seeds (scripts/fuzz.sh 600 for a longer run).
if ! scripts/fuzz.sh 60; then
  status=1
fi

if [[ $status -ne 0 ]]; then
  echo "test.sh: some tests failed" >&2
fi
exit $status
