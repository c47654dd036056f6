#!/usr/bin/env bash
# bench/video_figures.sh [BUILD_DIR] [BATTLE...]: zem-headless --video on whole demo battles
# (default 2 and 7), on two cores (taskset -c 0,1): how many times faster than real time each
# video is made (the battle's length with the two-second hold, over the wall time of the whole
# run, the replay included), and its size per minute of battle, for the WebM (VP9 and Opus), the
# MP4 (H.264 and AAC) and, next to them, the GIF of the same run.
# Goal: the WebM at least 2x real time on two cores.
# ZEM_BENCH_CORES chooses the cores (default 0,1).
set -euo pipefail

source=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$source/build/default}" && pwd)
shift || true
battles=("$@")
[[ ${#battles[@]} -gt 0 ]] || battles=(2 7)
headless=$build/tools/headless/zem-headless
for needed in "$build/tools/zemkit/zemkit" "$headless"; do
  if [[ ! -x $needed ]]; then
    echo "video_figures: $needed is missing; build the project first" >&2
    exit 1
  fi
done
if ! "$headless" --help | grep -q -- --video; then
  echo "video_figures: this zem-headless was built without FFmpeg's libraries" >&2
  exit 1
fi
command -v ffprobe >/dev/null || { echo "video_figures: ffprobe is missing" >&2; exit 1; }

"$source/scripts/make-demo.sh" "$build" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/demo-game/." "$work/game"
cd "$work/game"
cores=${ZEM_BENCH_CORES:-0,1}

# Wall seconds of one zem-headless run with the given output options.
timed() {
  local start end
  start=$(date +%s.%N)
  taskset -c "$cores" "$headless" --player 1 --data data --battle "$battle" "$@" \
    >/dev/null 2>"$work/log" || { cat "$work/log" >&2; exit 1; }
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}

printf '%-7s %-6s %10s %10s %10s %12s\n' battle format seconds wall 'x real' 'MB/minute'
for battle in "${battles[@]}"; do
  webmWall=$(timed --video "$work/b.webm")
  length=$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$work/b.webm")
  mp4Wall=$(timed --video "$work/b.mp4")
  gifWall=$(timed --gif "$work/b.gif")
  for format in webm mp4 gif; do
    wall=${format}Wall
    bytes=$(stat -c %s "$work/b.$format")
    awk -v battle="$battle" -v format="$format" -v seconds="$length" -v wall="${!wall}" \
      -v bytes="$bytes" 'BEGIN { printf "%-7s %-6s %10.2f %10.2f %10.2f %12.2f\n", battle, format,
        seconds, wall, seconds / wall, bytes / 1e6 * 60 / seconds }'
  done
done
