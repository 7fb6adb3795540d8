#!/usr/bin/env bash
# window-module.sh TESSERIX: a headless run, and --version, never load SDL or anything
# of the window (LD_DEBUG names each library the loader opens); a windowed run, on SDL's
# dummy driver, loads the window's module and plays; a program whose module is missing
# says so in one line when a window is asked for, and still runs headless.
set -euo pipefail
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$bin" --make-drive "$dir/A" >/dev/null
printf 'wait 3000\nkey RETURN\nexpect 3 4 FRACTAL.GR4\n' >"$dir/play.txt"
loaded() { sed -n 's/.*file=\([^ ]*\) .*/\1/p' "$1" | sort -u; }
fail=0

LD_DEBUG=files LD_DEBUG_OUTPUT=$dir/version "$bin" --version >/dev/null
LD_DEBUG=files LD_DEBUG_OUTPUT=$dir/headless "$bin" --headless --drive A="$dir/A" --script "$dir/play.txt"
for run in version headless; do
  libs=$(loaded "$dir/$run".*)
  [ -n "$libs" ] || { echo "$run: LD_DEBUG told of no library"; fail=1; }
  if bad=$(grep -E 'SDL|X11|xcb|wayland|pulse|asound|tesserix-window' <<<"$libs"); then
    echo "$run loads the window's libraries:"; echo "$bad"; fail=1
  fi
done

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
LD_DEBUG=files LD_DEBUG_OUTPUT=$dir/window "$bin" --no-config --drive A="$dir/A" --script "$dir/play.txt" ||
  { echo "the windowed run failed"; fail=1; }
libs=$(loaded "$dir/window".*)
for want in tesserix-window.so libSDL2; do
  grep -q "$want" <<<"$libs" || { echo "the windowed run did not load $want"; fail=1; }
done

# The program alone, without the folder its module is installed in.
mkdir "$dir/alone"
cp "$bin" "$dir/alone/tesserix"
code=0
"$dir/alone/tesserix" --no-config --drive A="$dir/A" --script "$dir/play.txt" 2>"$dir/err" || code=$?
[ "$code" -eq 2 ] || { echo "a missing module: exit $code, not 2"; fail=1; }
[ "$(wc -l <"$dir/err")" -eq 1 ] && grep -q '^tesserix: no window: its module .*tesserix-window.so is missing' "$dir/err" ||
  { echo "a missing module: stderr was:"; cat "$dir/err"; fail=1; }
"$dir/alone/tesserix" --headless --drive A="$dir/A" --script "$dir/play.txt" ||
  { echo "headless without the module failed"; fail=1; }
# A module that cannot load (a damaged file) is refused with the loader's reason.
mkdir -p "$dir/lib/tesserix"
printf 'not a library' >"$dir/lib/tesserix/tesserix-window.so"
code=0
"$dir/alone/tesserix" --no-config --drive A="$dir/A" --script "$dir/play.txt" 2>"$dir/err" || code=$?
[ "$code" -eq 2 ] && [ "$(wc -l <"$dir/err")" -eq 1 ] && grep -q '^tesserix: the window module cannot be loaded: ' "$dir/err" ||
  { echo "a damaged module: exit $code, stderr:"; cat "$dir/err"; fail=1; }
[ $fail -eq 0 ] && echo "headless loads no window; the window loads its module; a missing one is told"
exit $fail
