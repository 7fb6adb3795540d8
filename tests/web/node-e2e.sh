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

# Each run goes through tests/e2e/run-script.sh, as the e2e tests do, with a wrapper for
# the binary that keeps the drive as made, adds the screen's files and keeps the trace
# and the drive as the run left them.
play() {  # play KIND BIN SCRIPT MOUSE
  local out="$dir/$1" bin=$2 script=$3 mouse=$4
  mkdir -p "$out"
  cat >"$out/bin" <<WRAP
#!/usr/bin/env bash
if [ "\$1" = --make-drive ]; then "$bin" "\$@"; rc=\$?; cp -r "\$2" "$out/made"; exit \$rc; fi
"$bin" "\$@" --screenshot "$out/screen.png" --text-dump "$out/screen.txt"
rc=\$?
prev=
for a in "\$@"; do
  case "\$a" in A=*) cp -r "\${a#A=}" "$out/A" ;; esac
  [ "\$prev" = --trace ] && cp "\$a" "$out/trace.txt"
  prev=\$a
done
exit \$rc
WRAP
  chmod +x "$out/bin"
  set +e
  bash "$here/../e2e/run-script.sh" "$out/bin" "$script" "$mouse" >"$out/stdout" 2>"$out/stderr"
  echo $? >"$out/rc"
  set -e
}

failed=0
count=0
for script in "$here"/../e2e/*.script; do
  # A script may ask to be played with each mouse ("#mice bus serial").
  mice=$(sed -n 's/^#mice //p' "$script" | head -1)
  for mouse in ${mice:-bus}; do
    name=$(basename "$script" .script)
    [ -n "$mice" ] && name="$name ($mouse)"
    rm -rf "$dir/native" "$dir/node"
    play native "$native" "$script" "$mouse"
    play node "$nodebin" "$script" "$mouse"
    bad=()
    for f in rc stdout stderr screen.png screen.txt trace.txt; do
      cmp -s "$dir/native/$f" "$dir/node/$f" || bad+=("$f")
    done
    diff -r "$dir/native/made" "$dir/node/made" >/dev/null || bad+=("the drive as made")
    diff -r "$dir/native/A" "$dir/node/A" >/dev/null || bad+=("the drive after the run")
    [ "$(cat "$dir/native/rc")" = 0 ] || bad+=("the native run itself failed")
    [ -s "$dir/native/screen.png" ] || bad+=("no screenshot")
    [ -s "$dir/native/trace.txt" ] || bad+=("no trace")
    count=$((count + 1))
    if [ ${#bad[@]} -eq 0 ]; then
      echo "same: $name (exit $(cat "$dir/native/rc"))"
    else
      echo "DIFFERENT: $name: ${bad[*]}"
      for f in rc stderr; do echo "  native $f: $(head -c 300 "$dir/native/$f")"; echo "  node $f: $(head -c 300 "$dir/node/$f")"; done
      failed=$((failed + 1))
    fi
  done
done
echo "$((count - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
