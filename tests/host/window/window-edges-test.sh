#!/usr/bin/env bash
# window-edges-test.sh TESSERIX: the real window on an X server of its own (Xvfb, no
# window manager) ended from outside: destroyed by another client (xdotool windowclose),
# its connection killed (xdotool windowkill, as xkill and a window manager's force-quit
# do), SIGTERM and SIGINT. Each ends the program as a close does: exit 0, nothing on
# stderr, the window's settings remembered, drive A as it was, within a few seconds.
# Exits 77 (skipped) when no X server can be started.
set -uo pipefail
bin=$1
. "$(dirname "$0")/x-server.sh"

"$bin" --make-drive "$dir/made" >/dev/null || fail "no default drive"
listing() { (cd "$1" && find . -printf '%p %s\n' | sort); }
# At the start menu, then long enough for any end to come from outside.
cat >"$dir/menu.script" <<EOF
wait 1000
textdump $dir/at-menu.txt
wait 60000
EOF

for how in close kill term int; do
  rm -rf "$dir/A" "$dir/cfg" "$dir/at-menu.txt"
  cp -a "$dir/made" "$dir/A"
  XDG_CONFIG_HOME="$dir/cfg" XDG_DATA_HOME="$dir/data" SDL_AUDIODRIVER=dummy \
    "$bin" --drive A="$dir/A" --no-medium B --script "$dir/menu.script" >"$dir/out.log" 2>"$dir/err.log" &
  tpid=$!
  waitFor '[ -s "$dir/at-menu.txt" ]' 200 || fail "$how: the start menu was not reached: $(cat "$dir/err.log")"
  win=$(xdotool search --name '^Tesserix' | head -1)
  [ -n "$win" ] || fail "$how: no window"
  case $how in
    close) xdotool windowclose "$win" ;;
    kill) xdotool windowkill "$win" ;;
    term) kill -TERM "$tpid" ;;
    int) kill -INT "$tpid" ;;
  esac
  waitFor '! kill -0 "$tpid" 2>/dev/null' 50 || fail "$how: still running 5 s later"
  wait "$tpid"
  code=$?
  tpid=
  [ "$code" = 0 ] || fail "$how: exit code $code: $(cat "$dir/err.log")"
  [ ! -s "$dir/err.log" ] || fail "$how: said $(cat "$dir/err.log")"
  grep -q '^scale = 2$' "$dir/cfg/tesserix/tesserix.conf" 2>/dev/null || fail "$how: the window's settings were not remembered"
  [ "$(listing "$dir/A")" = "$(listing "$dir/made")" ] || fail "$how: drive A changed: $(listing "$dir/A")"
  echo "ok: $how"
done
