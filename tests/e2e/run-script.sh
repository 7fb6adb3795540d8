#!/usr/bin/env bash
# run-script.sh TESSERIX SCRIPT: plays SCRIPT headless on a fresh copy of the default
# drive A, at a fixed machine clock, so every run sees the same screens. Drive B is
# there with no medium. A line "#remove NAME ..." in the script takes those files
# (shell patterns of names in the drive's folder) off the drive before the run;
# "#empty NAME ..." cuts them to no bytes, as a damaged disk leaves them.
set -euo pipefail
bin=$1
script=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$bin" --make-drive "$dir/A" >/dev/null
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
"$bin" --headless --drive A="$dir/A" --no-medium B --clock "2026-12-23 10:00:00" --max-time 900 --script "$script"
