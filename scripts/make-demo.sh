#!/usr/bin/env bash
# scripts/make-demo.sh BUILD_DIR: makes the demo game folder BUILD_DIR/demo-game from the demo's
# sources in demo/, with the zemkit of that build: ZEM and TOKSTUB, TECH.MOF from DejaVu Sans
# Bold (with its up and down arrows at "|" and "~"), RESOURCE.PLN from the drawn pictures (and a
# contact sheet that numbers them), BEAMSPEC.DAT and TORPSPEC.DAT, and the data folder
# data/ with player 1's battle file ZEM1.DAT. Start it with
#   BUILD_DIR/tools/zemkit/zemkit launch --player 1 --data BUILD_DIR/demo-game/data --game BUILD_DIR/demo-game
set -euo pipefail

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
zemkit=$build/tools/zemkit/zemkit
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
game=$build/demo-game

for needed in "$zemkit" "$build/TOKSTUB"; do
  if [ ! -x "$needed" ]; then
    echo "make-demo: $needed is missing; build the project first" >&2
    exit 1
  fi
done
if [ ! -f "$font" ]; then
  echo "make-demo: $font is missing (Debian package fonts-dejavu-core)" >&2
  exit 1
fi

rm -rf "$game"
mkdir -p "$game/data" "$game/source/pictures"
cp "$build/TOKSTUB" "$game/"
if [ -x "$build/ZEM" ]; then
  cp "$build/ZEM" "$game/"
else
  echo "make-demo: $build/ZEM was not built (no SDL backend); the folder serves zem-headless only" >&2
fi
# The browser's key hints name Up and Down "|" and "~": the font draws the face's arrows there.
"$zemkit" font "$font" -o "$game/TECH.MOF" --char 124=U+2191 --char 126=U+2193
"$zemkit" art "$source/demo/art.toml" -o "$game/source/pictures" --sheet "$game/source/contact-sheet.png"
"$zemkit" pictures "$game/source/pictures/pictures.toml" -o "$game/RESOURCE.PLN"
"$zemkit" weapons "$source/demo/weapons.toml" -o "$game"
"$zemkit" battles "$source/demo/battles.toml" -o "$game/data/ZEM1.DAT"
echo "make-demo: $game is ready"
