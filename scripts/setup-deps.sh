#!/usr/bin/env bash
# Installs the Debian packages the build needs. As root it runs apt-get itself;
# otherwise it prints the one line to run and fails. With --bench: the packages only
# `make bench` uses (an X server, X test clients' libraries, DOSBox as the anchor); as
# a user without them it says so and goes on, and the bench leaves those figures out.
set -euo pipefail
bench=0
[ "${1:-}" = "--bench" ] && bench=1
pkgs=(cmake g++ make pkg-config libsdl2-dev unifont libstb-dev libimagequant-dev
      libgtest-dev libgmock-dev libbenchmark-dev libpng-dev clang libclang-rt-14-dev
      # the window test: an X server of its own, an input tool, window queries and dumps
      xvfb xdotool x11-utils x11-apps)
pkgs+=(emscripten node-acorn chromium)  # web: the page's build and its real-browser test
[ $bench -eq 1 ] && pkgs=(xvfb dosbox libx11-dev libxtst-dev libxdamage-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Run:"
  echo "  sudo apt-get install -y ${missing[*]}"
  [ $bench -eq 1 ] && { echo "(the bench goes on without the figures they give)"; exit 0; }
  exit 1
fi
