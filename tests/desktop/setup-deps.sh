#!/usr/bin/env bash
# setup-deps.sh's three ways, on a PATH that lacks every tool: no apt-get (the plain
# build line), apt-get as root (it installs what is missing), apt-get as an ordinary
# user (the sudo line). A stand-in apt-get only says what it was asked.
set -euo pipefail
script=$1/scripts/setup-deps.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -p "$work/none" "$work/apt"
ln -s "$(command -v id)" "$work/apt/id"
printf '#!/bin/sh\necho "apt-get $*" >>"%s/asked"\n' "$work" >"$work/apt/apt-get"
chmod +x "$work/apt/apt-get"
run() { env -i PATH="$1" /bin/bash "$script" "${@:2}"; }

out=$(run "$work/none" run test 2>&1) && { echo "no tools, no apt-get: it went on"; exit 1; }
grep -q 'cmake -S . -B build' <<<"$out" || { echo "no build line: $out"; exit 1; }
grep -q 'libgtest-dev' <<<"$out" || { echo "the test list is not named: $out"; exit 1; }
# Only what running needs for `make run`.
out=$(run "$work/none" run 2>&1) || true
if grep -q 'gtest\|clang\|lintian' <<<"$out"; then echo "run asks for more than running needs: $out"; exit 1; fi

if [ "$(id -u)" -eq 0 ]; then
  run "$work/apt" run fuzz >/dev/null
  grep -q 'install -y -qq --no-install-recommends cmake g++ make pkg-config libsdl2-dev' "$work/asked"
  grep -q ' clang' "$work/asked"
  if grep -q 'libgtest' "$work/asked"; then echo "run fuzz asked for the test list"; exit 1; fi
  if command -v setpriv >/dev/null; then
    out=$(env -i PATH="$work/apt" "$(command -v setpriv)" --reuid=65534 --regid=65534 --clear-groups /bin/bash "$script" run 2>&1) &&
      { echo "as a user it went on"; exit 1; }
    grep -q 'sudo apt-get install -y cmake' <<<"$out" || { echo "no sudo line: $out"; exit 1; }
  fi
fi
# What is only wanted (the bench's X server and DOSBox) lets it go on without.
mkdir -p "$work/pc"
ln -s "$(command -v pkg-config)" "$work/pc/pkg-config"
if pkg-config --exists benchmark; then
  out=$(run "$work/pc" bench 2>&1) || { echo "bench without its wanted extras stopped: $out"; exit 1; }
  grep -q 'xvfb' <<<"$out" && grep -q 'going on' <<<"$out" || { echo "bench extras not told: $out"; exit 1; }
fi
run "$work/none" nosuchlist >/dev/null 2>&1 && { echo "an unknown list was taken"; exit 1; }
echo "setup-deps: all three ways"
