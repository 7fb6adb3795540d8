#!/usr/bin/env bash
# package.sh BUILD: makes the Debian package, has lintian check it, unpacks it into a
# scratch root and runs the unpacked program: --version and a headless script.
set -euo pipefail
build=$(cd "$1" && pwd)
for tool in lintian dpkg-deb cpack; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (make test installs it)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# CPack installs through the build's install script, which rewrites its manifest; the
# one `make install` left is put back.
manifest=$build/install_manifest.txt
[ -f "$manifest" ] && cp "$manifest" "$work/manifest"
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
if [ -f "$work/manifest" ]; then cp "$work/manifest" "$manifest"; else rm -f "$manifest"; fi
deb=$(ls "$work"/out/*.deb)
echo "package: $(basename "$deb")"

# Errors fail the test; warnings are shown.
lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
cat "$work/lintian.txt"
if grep -q '^E:' "$work/lintian.txt"; then
  echo "lintian reports errors"
  exit 1
fi

dpkg-deb -x "$deb" "$work/root"
bin=$work/root/usr/games/tesserix
"$bin" --version | grep -q '^tesserix [0-9]'
mkdir -p "$work/home"
printf 'type VER\nkey RETURN\nexpect 1 1 A>VER\n' >"$work/check.txt"
# The installed program, on its own first-run drive in a fresh home.
HOME=$work/home XDG_DATA_HOME= XDG_CONFIG_HOME= "$bin" --headless --run "" --script "$work/check.txt" \
  --text-dump "$work/dump.txt"
grep -q '^A>VER' "$work/dump.txt"
[ -f "$work/home/.local/share/tesserix/A/TRAINING.GRT" ]
# Its window, from the module the package puts in the program's own folder.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=$work/home XDG_DATA_HOME= XDG_CONFIG_HOME= "$bin" --no-config \
  --run "" --script "$work/check.txt" 2>"$work/window.err" || { cat "$work/window.err"; exit 1; }
[ -f "$work/root/usr/lib/tesserix/tesserix-window.so" ]
"$work/root/usr/games/tesserix-import" --help | grep -q -- '--crop'
echo "the unpacked package runs"
