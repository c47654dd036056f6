#!/usr/bin/env bash
# Installs what is missing, builds ZEM, makes the demo game folder (twelve battles for player 1,
# our own pictures, a font from DejaVu Sans Bold) and starts the viewer on it through the
# launcher `zemkit launch`. On a machine without a display it says so and shows how to run the
# demo with zem-headless instead.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)"

build=build/default
# The build makes the demo game folder (demo/CMakeLists.txt runs scripts/make-demo.sh).
if [ ! -d "$build/demo-game" ]; then
  scripts/make-demo.sh "$build"
fi
game=$(cd "$build/demo-game" && pwd)
zemkit=$(cd "$build/tools/zemkit" && pwd)/zemkit
headless=$(cd "$build/tools/headless" && pwd)/zem-headless

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat <<TEXT

There is no display here (DISPLAY and WAYLAND_DISPLAY are empty), so the viewer's window
cannot open. The demo is ready in $game.
Run it without a window, with a key script, and look at the screenshots it saves:

  cd $game && $headless --player 1 --data data \\
      --battle 5 --keys "SPACE ESC" --screenshots screenshots --gif battle-5.gif

(--battle K replays battle K of the twelve; --gif records the replay as an animation.)

Or open a display (for example: xvfb-run -a scripts/run.sh) and run this script again.
TEXT
  exit 0
fi

if [ ! -x "$game/ZEM" ]; then
  echo "run: ZEM was not built (the SDL backend is missing); see $headless --help" >&2
  exit 1
fi
exec "$zemkit" launch --player 1 --data "$game/data" --game "$game"
