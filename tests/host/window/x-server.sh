# Sourced by the window's shell tests: an X server of the test's own (Xvfb, no window
# manager) in $DISPLAY, a work folder in $dir, and skip, fail and waitFor. The test sets
# tpid to the program it runs, so that the cleanup ends it before the server.
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
command -v Xvfb >/dev/null || skip "Xvfb is not installed (Debian: xvfb)"
command -v xdotool >/dev/null || skip "xdotool is not installed"

dir=$(mktemp -d)
xpid= tpid=
cleanup() {
  [ -n "$tpid" ] && kill -KILL "$tpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

# The server picks a display number nobody uses and writes it when it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 1 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
[ -s "$dir/display" ] || skip "Xvfb did not start: $(head -c 300 "$dir/xvfb.log")"
export DISPLAY=":$(head -1 "$dir/display")"
xdotool getmouselocation >/dev/null 2>&1 || skip "no X server to drive at $DISPLAY"

# Waits up to $2 tenths of a second for the command $1 to succeed.
waitFor() {
  local i
  for i in $(seq 1 "$2"); do eval "$1" && return 0; sleep 0.1; done
  return 1
}
