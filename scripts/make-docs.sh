#!/usr/bin/env bash
# Remakes the README's pictures with the headless runner: the game's hint view of each
# default puzzle, a game in play, a photo-like picture brought in with tesserix-import, and the start
# menu in English.
# Usage: scripts/make-docs.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$top/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/tesserix" --make-drive "$work/A" >/dev/null

# The hint view shows the whole solved picture: start a 9 x 9 game with the k-th puzzle
# of the list (sorted by name) and open it.
shoot() {  # shoot INDEX PNG
  {
    echo "wait 3000"
    echo "key RETURN"
    for _ in $(seq 1 "$1"); do echo "key DOWN"; done
    echo "key RETURN RETURN RETURN RETURN"
    echo "wait 500"
    echo "key HELP"
    echo "wait 200"
    echo "screenshot $2"
  } >"$work/shoot.script"
  "$bin/tesserix" --headless --mouse none --drive A="$work/A" --clock "2026-12-23 10:00:00" \
    --run TESSERIX --script "$work/shoot.script" >/dev/null
}

i=0
for f in $(cd "$work/A" && ls *.GR4 | sort); do
  shoot "$i" "$top/docs/puzzle-${f%.GR4}.png"
  i=$((i + 1))
done

# A 9 x 9 game of HARBOUR (the second of the list) in play: a few panels moved, one taken.
{
  echo "wait 3000"
  echo "key RETURN DOWN RETURN RETURN RETURN RETURN"
  echo "wait 500"
  echo "key RETURN RIGHT RETURN UP RETURN DOWN RETURN RIGHT RETURN LEFT RETURN"
  echo "key RETURN RIGHT"
  echo "wait 200"
  echo "screenshot $top/docs/play.png"
} >"$work/play.script"
"$bin/tesserix" --headless --mouse none --drive A="$work/A" --clock "2026-12-23 10:00:00" \
  --run TESSERIX --script "$work/play.script" >/dev/null

# A photo-like test picture (sky, sun, hills, noise), written as a BMP by a few lines of
# Python, then imported and shown the same way.
python3 - "$work/photo.bmp" <<'PY'
import math, random, struct, sys
w, h = 1200, 900
random.seed(7)
rows = []
for y in range(h):
    row = bytearray()
    for x in range(w):
        t = y / h
        r, g, b = 90 + 120 * t, 140 + 80 * t, 230 - 60 * t
        d = math.hypot(x - 850, y - 260)
        if d < 90: r, g, b = 255, 230, 150
        elif d < 220: k = (220 - d) / 130; r += 120 * k; g += 80 * k
        hill = 620 + 80 * math.sin(x / 130.0) + 40 * math.sin(x / 47.0)
        if y > hill:
            s = (y - hill) / (h - hill)
            r, g, b = 40 + 60 * s, 110 + 50 * math.sin(x / 23.0) * (1 - s), 40
        n = random.randint(-12, 12)
        row += bytes(max(0, min(255, int(c + n))) for c in (b, g, r))
    rows.append(row)
data = b"".join(reversed(rows))
hdr = struct.pack("<2sIHHIIiiHHIIiiII", b"BM", 54 + len(data), 0, 0, 54, 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
open(sys.argv[1], "wb").write(hdr + data)
PY
"$bin/tesserix-import" --drive "$work/A" --name AAPHOTO --crop centre "$work/photo.bmp" \
  --intro "取り込んだ写真" >/dev/null
shoot 0 "$top/docs/puzzle-imported.png"
cp "$work/photo.bmp" /dev/null

# The start menu in English, on a drive made in English.
"$bin/tesserix" --make-drive "$work/en" --language en >/dev/null
printf 'wait 3000\nscreenshot %s\n' "$top/docs/start-menu-en.png" >"$work/en.script"
"$bin/tesserix" --headless --language en --drive A="$work/en" --clock "2026-12-23 10:00:00" \
  --script "$work/en.script" >/dev/null
echo "pictures written to $top/docs"
