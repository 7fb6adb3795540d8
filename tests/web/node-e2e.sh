#!/usr/bin/env bash
# node-e2e.sh WEB_BUILD NATIVE_TESSERIX: every e2e script played by the native tesserix and
# by the node build (WEB_BUILD/tesserix-node), each on a default drive it made itself, at
# the same clock; the drives as made, the screens, text dumps and traces at the end, and
# the drives as the runs left them must be the same byte for byte. Exit 77 (skipped) when
# there is no web build or no node.
set -euo pipefail
web=$1
native=$2
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -f "$web/tesserix-node.js" ]; then
  echo "skipped: no web build in $web (make web builds it; it needs Debian's emscripten)"
  exit 77
fi
if ! command -v node >/dev/null; then
  echo "skipped: node is not installed"
  exit 77
fi
nodebin="$web/tesserix-node"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

play() {  # play KIND BIN SCRIPT
  local out="$dir/$1" bin=$2 script=$3
  mkdir -p "$out"
  "$bin" --make-drive "$out/A" >/dev/null
  cp -r "$out/A" "$out/made"
  while read -r word names; do
    [ "$word" = "#remove" ] || continue
    for n in $names; do (cd "$out/A" && rm -f -- $n); done
  done <"$script"
  set +e
  "$bin" --headless --drive A="$out/A" --no-medium B --clock "2026-12-23 10:00:00" --max-time 900 \
    --script "$script" --screenshot "$out/screen.png" --text-dump "$out/screen.txt" --trace "$out/trace.txt" \
    >"$out/stdout" 2>"$out/stderr"
  echo $? >"$out/rc"
  set -e
}

failed=0
count=0
for script in "$here"/../e2e/*.script; do
  name=$(basename "$script" .script)
  rm -rf "$dir/native" "$dir/node"
  play native "$native" "$script"
  play node "$nodebin" "$script"
  bad=()
  for f in rc stdout stderr screen.png screen.txt trace.txt; do
    cmp -s "$dir/native/$f" "$dir/node/$f" || bad+=("$f")
  done
  diff -r "$dir/native/made" "$dir/node/made" >/dev/null || bad+=("the drive as made")
  diff -r "$dir/native/A" "$dir/node/A" >/dev/null || bad+=("the drive after the run")
  [ "$(cat "$dir/native/rc")" = 0 ] || bad+=("the native run itself failed")
  [ -s "$dir/native/screen.png" ] || bad+=("no screenshot")
  count=$((count + 1))
  if [ ${#bad[@]} -eq 0 ]; then
    echo "same: $name (exit $(cat "$dir/native/rc"))"
  else
    echo "DIFFERENT: $name: ${bad[*]}"
    for f in rc stderr; do echo "  native $f: $(head -c 300 "$dir/native/$f")"; echo "  node $f: $(head -c 300 "$dir/node/$f")"; done
    failed=$((failed + 1))
  fi
done
echo "$((count - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
