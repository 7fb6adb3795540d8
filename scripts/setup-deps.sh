#!/usr/bin/env bash
# setup-deps.sh [LIST...]: makes sure what the named lists need is on this machine
# (default: run). Each need is checked for itself (a command, a pkg-config module, a
# file), not through a package manager. What is missing is installed with apt-get when
# the machine has apt-get and this runs as root; otherwise the script says what to
# install and stops.
#
# Lists: run (build and start the game), test, bench, fuzz, web. A list written LIST?
# on a line marks a need that is only wanted: as a user without it the script says so
# and goes on (the bench leaves out the figures that need an X server and DOSBox, or
# pngquant and the photos of mate-backgrounds).
set -euo pipefail

# need LIST DEBIAN-PACKAGE CHECK...: one line a need, so additions merge cleanly.
# CHECK is a command that succeeds when the need is met.
declare -a NEED_LIST=() NEED_PKG=() NEED_CHECK=()
need() {
  local list=$1 pkg=$2
  shift 2
  NEED_LIST+=("$list")
  NEED_PKG+=("$pkg")
  NEED_CHECK+=("$*")
}
has() { command -v "$1" >/dev/null 2>&1; }
pc() { pkg-config --exists "$1" 2>/dev/null; }
header() { [ -f "/usr/include/$1" ] || [ -f "/usr/local/include/$1" ]; }
fuzzer_runtime() { has clang && [ -f "$(clang -print-resource-dir)/lib/linux/libclang_rt.fuzzer-x86_64.a" ]; }

need run   cmake                 has cmake
need run   g++                   has g++
need run   make                  has make
need run   pkg-config            has pkg-config
need run   libsdl2-dev           pc sdl2
need run   unifont               test -f /usr/share/unifont/unifont_jp.hex -a -f /usr/share/unifont/unifont.hex
need run   libstb-dev            header stb/stb_image.h
need run   libpng-dev            pc libpng
need run   libjpeg62-turbo-dev   pc libjpeg
need run   libgif-dev            header gif_lib.h
need run   libwebp-dev           pc libwebpdemux
need run   libheif-dev           pc libheif
need run   libtiff-dev           pc libtiff-4
need test  libgtest-dev          pc gtest
need test  libgmock-dev          pc gmock
need test  desktop-file-utils    has desktop-file-validate
need test  appstream             has appstreamcli
need test  lintian               has lintian
need test  xvfb                  has Xvfb
need test  xdotool               has xdotool
need test  x11-utils             has xwininfo
need test  x11-apps              has xwd
need bench libbenchmark-dev      pc benchmark
need bench? pngquant             has pngquant
need bench? mate-backgrounds     test -d /usr/share/backgrounds/mate/nature
need bench? xvfb                 has Xvfb
need bench? dosbox               has dosbox
need bench? libx11-dev           pc x11
need bench? libxext-dev          pc xext
need bench? libxtst-dev          pc xtst
need bench? libxdamage-dev       pc xdamage
need fuzz  clang                 has clang
need fuzz  libclang-rt-14-dev    fuzzer_runtime
need web   emscripten            has emcc
need web   node-acorn            test -d /usr/share/nodejs/acorn
need web   chromium              has chromium

lists=()
for a in "$@"; do
  # --bench: the form make bench used to call it with.
  [ "$a" = "--bench" ] && a=bench
  lists+=("$a")
done
[ ${#lists[@]} -eq 0 ] && lists=(run)
for l in "${lists[@]}"; do
  case " run test bench fuzz web " in
    *" $l "*) ;;
    *) echo "setup-deps.sh: no list named \"$l\" (run, test, bench, fuzz, web)" >&2; exit 2 ;;
  esac
done

missing=()
wanted=0  # how many of the missing are only wanted
for i in "${!NEED_PKG[@]}"; do
  for l in "${lists[@]}"; do
    [ "${NEED_LIST[$i]%\?}" = "$l" ] || continue
    # The checks are this file's own commands, split on blanks, never evaluated text.
    read -r -a check <<<"${NEED_CHECK[$i]}"
    if ! "${check[@]}"; then
      missing+=("${NEED_PKG[$i]}")
      [ "${NEED_LIST[$i]}" != "$l" ] && wanted=$((wanted + 1))
    fi
  done
done
[ ${#missing[@]} -eq 0 ] && exit 0

if has apt-get; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
    exit 0
  fi
  echo "Missing packages. Run:"
  echo "  sudo apt-get install -y ${missing[*]}"
  [ $wanted -eq ${#missing[@]} ] && { echo "(going on without them)"; exit 0; }
  exit 1
fi
echo "Missing (Debian package names): ${missing[*]}"
[ $wanted -eq ${#missing[@]} ] && { echo "(going on without them)"; exit 0; }
echo "Install their equivalents with this system's package manager, then build with:"
echo "  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build build -j"
exit 1
