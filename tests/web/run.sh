#!/usr/bin/env bash
# tests/web/run.sh NATIVE_BUILD_DIR: builds the web edition (preset web, its demo data made with
# the native build's zemkit), installs the pinned test packages (npm ci, into build/web/node) and
# runs the browser tests in headless Chromium: the viewer against that build's zem-headless, and
# the page around it. Skips, saying
# so, only when Emscripten or Chromium is not installed. Afterwards the site can be measured
# with: node build/web/node/figures.mjs build/web/site
set -euo pipefail
cd "$(dirname "$0")/../.."

if [ $# -ne 1 ] || [ ! -x "$1/tools/headless/zem-headless" ]; then
  echo "usage: $0 NATIVE_BUILD_DIR (a build with tools/headless/zem-headless)" >&2
  exit 2
fi
native=$(cd "$1" && pwd)

missing=()
command -v em++ >/dev/null || missing+=("emscripten")
command -v chromium >/dev/null || [ -x /usr/bin/chromium ] || missing+=("chromium")
command -v node >/dev/null && command -v npm >/dev/null || missing+=("nodejs/npm")
if [ ${#missing[@]} -gt 0 ]; then
  echo "web test: SKIPPED: ${missing[*]} not installed (scripts/install-deps.sh installs them)"
  exit 0
fi

echo "== web: configure and build"
cmake --preset web -DZEM_HOST_BUILD_DIR="$native" >/dev/null
cmake --build --preset web -j"$(nproc)" >/dev/null

# The test's scripts and packages go into the build directory, npm's cache too.
echo "== web: test packages"
node_dir=build/web/node
mkdir -p "$node_dir"
cp tests/web/package.json tests/web/package-lock.json tests/web/*.mjs "$node_dir"/
(cd "$node_dir" && npm ci --cache "$PWD/.npm-cache" --no-audit --no-fund --loglevel=error \
  >/dev/null)

echo "== web: browser test"
node "$node_dir/web_test.mjs" build/web/site build/web/demo-data \
  "$native/tools/headless/zem-headless" "$native/TOKSTUB"

echo "== web: the page around the screen"
node "$node_dir/page_test.mjs" build/web/site build/web/demo-data

echo "== web: the odds and what-if panels, against the native tools"
node "$node_dir/panels_test.mjs" build/web/site build/web/demo-data "$native"

echo "== web: the replay board (timeline, events, charts), against the native tools"
node "$node_dir/board_test.mjs" build/web/site build/web/demo-data "$native"

echo "== web: the page's video download, read back with ffprobe and ffmpeg"
if command -v ffprobe >/dev/null && command -v ffmpeg >/dev/null; then
  node "$node_dir/video_test.mjs" build/web/site
else
  echo "web video test: SKIPPED: ffmpeg not installed (scripts/install-deps.sh installs it)"
fi
