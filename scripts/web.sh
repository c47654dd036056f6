#!/usr/bin/env bash
# Builds the web edition (preset web) and serves it on this machine only, with Python's HTTP
# server: open the address it prints in a browser. Ctrl+C stops the server.
#
#   scripts/web.sh [PORT]        (default 8014; 0 lets the system choose a free one)
set -euo pipefail
cd "$(dirname "$0")/.."

port=${1:-8014}
if ! [[ $port =~ ^[0-9]{1,5}$ ]] || [ "$port" -gt 65535 ]; then
  echo "usage: $0 [PORT]" >&2
  exit 2
fi

scripts/install-deps.sh
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)"

site=$PWD/build/web/site
echo
echo "web: the site is $site (index.html, panels.js, board.js, video_download.js, zem.js, zem.wasm and the odds worker: odds_worker.js, zem_odds.js, zem_odds.wasm; copy them all to any static host)"
if [ "$port" -eq 0 ]; then
  echo "web: serving it on 127.0.0.1, at the port the server names below (Ctrl+C stops)"
else
  echo "web: serving it at http://127.0.0.1:$port/ (Ctrl+C stops)"
fi
exec python3 -u -m http.server "$port" --bind 127.0.0.1 --directory "$site"
