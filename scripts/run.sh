#!/usr/bin/env bash
# Installs what is missing, builds ZEM, and for now runs the viewer without a window on a small
# set of data files made here with zemkit, saving a screenshot at every key wait.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)"

build=build/default
zemkit=$build/tools/zemkit/zemkit
demo=$build/run-demo
rm -rf "$demo"
mkdir -p "$demo/data" "$demo/source/pictures"

# Pictures 1..60 as small indexed PNGs (attributes 1..5 in colours of their own), and the
# manifest that builds the archive from them.
python3 - "$demo/source/pictures" <<'PY'
import struct, sys, zlib
out = sys.argv[1]

def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

manifest = ["records = 60"]
for n in range(1, 61):
    width, height = 24 + 8 * (n % 6), 20 + 6 * (n % 5)
    palette = [(0, 0, 0)] + [((n * 37 + a * 53) % 256, (n * 71 + a * 29) % 256,
                              (n * 13 + a * 97) % 256) for a in range(1, 6)]
    rows = b"".join(
        b"\0" + bytes(1 + ((x // 4 + y // 4 + n) % 5) if 2 < x < width - 3 and 2 < y < height - 3
                      else 0 for x in range(width))
        for y in range(height))
    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
           + chunk(b"PLTE", b"".join(bytes(c) for c in palette))
           + chunk(b"IDAT", zlib.compress(rows))
           + chunk(b"IEND", b""))
    name = "picture-%03d.png" % n
    with open(f"{out}/{name}", "wb") as f:
        f.write(png)
    manifest += ["", "[[picture]]", f"number = {n}", f'file = "{name}"']
with open(f"{out}/pictures.toml", "w") as f:
    f.write("\n".join(manifest) + "\n")
PY

cat >"$demo/source/weapons.toml" <<'TOML'
[[beam]]
name = "Laser"
crewKill = 10
damage = 3
[[beam]]
name = "Heavy Laser"
crewKill = 12
damage = 5
[[beam]]
name = "Phaser"
crewKill = 14
damage = 7
[[beam]]
name = "Ion Cannon"
crewKill = 16
damage = 9
[[beam]]
name = "Disruptor"
crewKill = 18
damage = 11
[[beam]]
name = "Plasma Lance"
crewKill = 20
damage = 14
[[beam]]
name = "Graviton Ray"
crewKill = 24
damage = 17
[[beam]]
name = "Meson Beam"
crewKill = 28
damage = 20
[[beam]]
name = "Tachyon Beam"
crewKill = 32
damage = 24
[[beam]]
name = "Nova Beam"
crewKill = 36
damage = 28
[[torpedo]]
name = "Mark 1"
crewKill = 5
damage = 8
[[torpedo]]
name = "Mark 2"
crewKill = 6
damage = 10
[[torpedo]]
name = "Mark 3"
crewKill = 7
damage = 12
[[torpedo]]
name = "Mark 4"
crewKill = 8
damage = 14
[[torpedo]]
name = "Mark 5"
crewKill = 9
damage = 16
[[torpedo]]
name = "Mark 6"
crewKill = 10
damage = 18
[[torpedo]]
name = "Mark 7"
crewKill = 11
damage = 20
[[torpedo]]
name = "Mark 8"
crewKill = 12
damage = 22
[[torpedo]]
name = "Mark 9"
crewKill = 13
damage = 24
[[torpedo]]
name = "Mark 10"
crewKill = 14
damage = 26
TOML

cat >"$demo/source/battles.toml" <<'TOML'
[[battle]]
leftName = "Harrow"
leftMass = 120
leftCrew = 240
leftOwner = 1
leftPicture = 10
leftBeamType = 4
leftBeamCount = 5
leftTorpedoType = 3
leftAmmo = 20
leftLauncherCount = 2
leftShield = 100
rightName = "Quillon"
rightMass = 90
rightDamage = 10
rightCrew = 160
rightOwner = 2
rightPicture = 12
rightBeamType = 6
rightBeamCount = 3
rightBayCount = 4
rightTorpedoType = 1
rightAmmo = 12
rightShield = 85

[[battle]]
isPlanet = 1
planetTemperature = 50
leftName = "Tessaly"
leftMass = 60
leftCrew = 80
leftOwner = 4
leftPicture = 14
leftBeamType = 2
leftBeamCount = 2
leftBayCount = 2
leftTorpedoType = 1
leftAmmo = 6
leftShield = 70
rightName = "Orrim Prime"
rightCrew = 900
rightId = 200
rightOwner = 1
rightPicture = 1
rightBeamType = 8
rightBeamCount = 4
rightShield = 100
TOML

"$zemkit" pictures "$demo/source/pictures/pictures.toml" -o "$demo/RESOURCE.PLN"
"$zemkit" font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf -o "$demo/TECH.MOF"
"$zemkit" weapons "$demo/source/weapons.toml" -o "$demo"
"$zemkit" battles "$demo/source/battles.toml" -o "$demo/data/ZEM1.DAT"
cp "$build/TOKSTUB" "$demo/"

# Browse to the second battle and back, replay the first, return with a key, end with Esc.
status=0
(cd "$demo" && "../tools/headless/zem-headless" --player 1 --data data \
  --keys "DOWN UP P SPACE ESC" --screenshots screenshots) || status=$?

echo
echo "The run ended with status $status."
echo "Screenshots: $(cd "$demo/screenshots" && pwd)/*.png"
exit "$status"
