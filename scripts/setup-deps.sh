#!/usr/bin/env bash
# Installs the Debian packages the build needs. As root it runs apt-get itself;
# otherwise it prints the one line to run and fails.
set -euo pipefail
pkgs=(cmake g++ make pkg-config libsdl2-dev unifont libstb-dev libimagequant-dev
      libgtest-dev libgmock-dev libbenchmark-dev libpng-dev clang libclang-rt-14-dev)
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
  exit 1
fi
