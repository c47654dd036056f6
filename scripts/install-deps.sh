#!/usr/bin/env bash
# Installs the Debian packages needed to build, test and run ZEM. Skips what is present. The web
# test's npm packages (tests/web/package-lock.json) are installed by tests/web/run.sh (npm ci).
set -euo pipefail

packages=(
  cmake g++ make pkg-config dpkg-dev
  libsdl2-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev libtomlplusplus-dev libgif-dev
  fonts-dejavu-core
  xvfb xdotool xauth imagemagick openbox
  pulseaudio pulseaudio-utils
  clang libclang-rt-dev python3 lintian
  emscripten chromium nodejs
)
# npm comes with some builds of nodejs; Debian's own has it as a package of its own.
if ! command -v npm >/dev/null; then
  packages+=(npm)
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$package")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "install-deps: all packages present"
  exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
"${sudo[@]}" apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${missing[@]}"
