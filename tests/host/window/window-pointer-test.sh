#!/usr/bin/env bash
# window-pointer-test.sh TESSERIX: the real window on an X server of its own (Xvfb, no
# window manager), driven with xdotool. In seamless mode the host pointer leaves the
# window when moved out in MOVE mode, entered by keys and after a drag with the mouse
# alone; Ctrl+F10 releases it; Alt+Enter twice gives the window back in place.
# Exits 77 (skipped) when no X server can be started.
set -uo pipefail
bin=$1
. "$(dirname "$0")/x-server.sh"
command -v xwininfo >/dev/null || skip "xwininfo is not installed (Debian: x11-utils)"

"$bin" --make-drive "$dir/A" >/dev/null || fail "no default drive"
# A new 9 x 9 game (cells of 40 pixels), MOVE mode by RETURN; the dumps tell the test
# where the program is. Machine time runs at host time in a window.
cat >"$dir/move.script" <<EOF
wait 2000
key RETURN RETURN RETURN RETURN RETURN
wait 500
expect 23 59 SELECT A PANEL
key RETURN
wait 300
expect 23 59 MOVE YOUR PANEL
textdump $dir/in-move.txt
wait 12000
textdump $dir/after-drag.txt
wait 8000
EOF
XDG_DATA_HOME="$dir/data" SDL_AUDIODRIVER=dummy "$bin" --drive A="$dir/A" --no-medium B --scale 1 --script "$dir/move.script" \
  >"$dir/run.log" 2>&1 &
tpid=$!
waitFor '[ -s "$dir/in-move.txt" ]' 200 || fail "MOVE mode not reached: $(cat "$dir/run.log")"
win=$(xdotool search --name '^Tesserix' | head -1)
[ -n "$win" ] || fail "no window"
eval "$(xwininfo -id "$win" | awk '/Absolute upper-left X/{print "wx="$4} /Absolute upper-left Y/{print "wy="$4}
                                   /Width:/{print "ww="$2} /Height:/{print "wh="$2}')"
sleep 0.3
eval "$(xdotool getmouselocation --shell)"
pinX=$X pinY=$Y
# Entering MOVE mode the host pointer was put on the panel once.
[ "$pinX" -gt "$wx" ] && [ "$pinX" -lt $((wx + ww)) ] || fail "the pointer was not put on the panel ($pinX,$pinY)"

# Moves the pointer in small steps, as a hand does, by $1 pixels right, $3 times.
stepRight() {
  local i
  for i in $(seq 1 "$2"); do xdotool mousemove_relative -- "$1" 0; sleep 0.02; done
}
leavesRight() {
  stepRight 12 $(((wx + ww - pinX) / 12 + 15))
  sleep 0.3
  eval "$(xdotool getmouselocation --shell)"
  [ "$X" -ge $((wx + ww)) ] || fail "$1: the pointer is held at $X,$Y inside the window (right edge $((wx + ww)))"
}
leavesRight "MOVE mode by keys"

# A drag with the mouse alone: press on the panel, one cell right, release.
xdotool mousemove "$pinX" "$pinY"
sleep 0.3
xdotool mousedown 1
sleep 0.3
stepRight 4 15
sleep 0.5
xdotool mouseup 1
waitFor '[ -s "$dir/after-drag.txt" ]' 150 || fail "the run stopped: $(cat "$dir/run.log")"
# The driver's double speed may carry the arrow past the cell before the steering
# brings it back: what counts is where the panel ends.
grep -q "LOCATE X= 6 Y= 5" "$dir/after-drag.txt" ||
  fail "the drag did not take the panel one cell right: $(sed -n 22p "$dir/after-drag.txt")"
eval "$(xdotool getmouselocation --shell)"
pinX=$X
leavesRight "after a drag"

# Ctrl+F10 with the pointer back in the window: released, as the title says.
xdotool mousemove $((wx + ww / 2)) $((wy + wh / 2))
sleep 0.3
xdotool key ctrl+F10
waitFor 'xdotool getwindowname "$win" | grep -q "pointer released"' 20 || fail "Ctrl+F10: $(xdotool getwindowname "$win")"
pinX=$((wx + ww / 2))
leavesRight "after Ctrl+F10"

# Alt+Enter twice: fullscreen and back to the window's own place and size, the picture
# filling it from its top-left corner.
xdotool mousemove $((wx + ww / 2)) $((wy + wh / 2))
# (With no window manager the X window itself stays as it is while SDL takes it to be
# the whole screen.)
xdotool key alt+Return
sleep 0.5
xdotool key alt+Return
sleep 0.5
geometry=$(xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x","y" "w"x"h}')
[ "$geometry" = "$wx,$wy ${ww}x$wh" ] || fail "back from fullscreen at $geometry, not $wx,$wy ${ww}x$wh"
if command -v xwd >/dev/null; then
  # The window's own pixels against the machine's frame (Ctrl+F5), over the menu bar's
  # band, which stays still: a picture drawn for the full screen would be offset.
  xdotool key ctrl+F5
  waitFor 'xdotool getwindowname "$win" | grep -q "screenshot saved: "' 30 || fail "Ctrl+F5: $(xdotool getwindowname "$win")"
  shot=$(xdotool getwindowname "$win" | sed 's/.*screenshot saved: //')
  xwd -silent -id "$win" -out "$dir/win.xwd" || fail "xwd"
  python3 - "$dir/win.xwd" "$shot" <<'PY' || fail "the picture in the window is offset or cut off"
import struct, sys, zlib

def xwd(path):
    d = open(path, 'rb').read()
    hsize, _, _, _, w, h = struct.unpack('>6I', d[:24])
    bpl = struct.unpack('>I', d[48:52])[0]
    ncolors = struct.unpack('>I', d[76:80])[0]
    pix = d[hsize + ncolors * 12:]
    return w, h, lambda x, y: (pix[y * bpl + x * 4 + 2], pix[y * bpl + x * 4 + 1], pix[y * bpl + x * 4])

def png(path):
    d = open(path, 'rb').read()
    i, idat = 8, b''
    while i < len(d):
        n, t = struct.unpack('>I4s', d[i:i + 8])
        c = d[i + 8:i + 8 + n]
        if t == b'IHDR':
            w, h, _, ct = struct.unpack('>IIBB', c[:10])
        if t == b'IDAT':
            idat += c
        i += 12 + n
    raw, bpp = zlib.decompress(idat), {2: 3, 6: 4}[ct]
    stride, rows, prev, pos = w * bpp, [], bytearray(w * bpp), 0
    for _ in range(h):
        f, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, lambda x, y: tuple(rows[y][x * bpp:x * bpp + 3])

ww, wh, win = xwd(sys.argv[1])
sw, sh, shot = png(sys.argv[2])
if (ww, wh) != (sw, sh):
    sys.exit(f"window {ww}x{wh}, screen {sw}x{sh}")
bad = sum(win(x, y) != shot(x, y) for y in range(16) for x in range(sw))
colours = len({shot(x, y) for y in range(16) for x in range(sw)})
sys.exit(0 if bad == 0 and colours > 1 else f"{bad} pixels of the menu bar differ ({colours} colours)")
PY
fi
echo "ok"
