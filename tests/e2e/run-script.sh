#!/usr/bin/env bash
# run-script.sh TESSERIX SCRIPT [MOUSE]: plays SCRIPT headless on a fresh copy of the
# default drive A, at a fixed machine clock, so every run sees the same screens, with the
# bus mouse or the serial mouse (MOUSE: bus, the default, or serial). Drive B is there
# with no medium. A line "#remove NAME ..." in the script takes those files (shell
# patterns of names in the drive's folder) off the drive before the run; "#empty NAME
# ..." cuts them to no bytes, as a damaged disk leaves them; a line "#mice bus serial"
# has the script played once with each (cmake/parts/e2e.cmake reads it). A script's own
# set-up line "language en" plays it in English; the drive is then made in English too.
# A character lost on the serial line fails the run.
set -euo pipefail
bin=$1
script=$2
mouse=${3:-bus}
case "$mouse" in bus | serial) ;; *) echo "run-script.sh: the mouse is bus or serial" >&2; exit 2 ;; esac
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
language=()
if lang=$(sed -n 's/^language //p' "$script" | head -1) && [ -n "$lang" ]; then language=(--language "$lang"); fi
"$bin" --make-drive "$dir/A" "${language[@]}" >/dev/null
while read -r word names; do
  [ "$word" = "#remove" ] || [ "$word" = "#empty" ] || continue
  for name in $names; do
    case "$name" in */*) echo "run-script.sh: $word takes plain names" >&2; exit 2 ;; esac
    if [ "$word" = "#remove" ]; then
      (cd "$dir/A" && rm -f -- $name)
    else
      (cd "$dir/A" && for f in $name; do : >"$f"; done)
    fi
  done
done <"$script"
"$bin" --headless --mouse "$mouse" --drive A="$dir/A" --no-medium B --clock "2026-12-23 10:00:00" --max-time 900 \
  --script "$script" --trace "$dir/trace"
if overruns=$(grep -c 'serial overrun' "$dir/trace"); then
  echo "run-script.sh: $overruns characters lost to overruns on the serial line" >&2
  exit 1
fi
