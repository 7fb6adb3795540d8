#!/usr/bin/env bash
# install-layout.sh BUILD SOURCE: installs the build into a scratch DESTDIR under
# /usr, checks every file is where the desktop expects it and valid, then uninstalls
# from the install's own manifest and checks nothing of ours is left.
set -euo pipefail
build=$1
src=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (make test installs it)"; exit 77; }
done

# The default component alone, so the manifest goes to its own file and not over the
# one `make install` keeps.
DESTDIR="$root" cmake --install "$build" --prefix /usr --component Unspecified >/dev/null
manifest=$build/install_manifest_Unspecified.txt
id=org.tesserix.Tesserix
expect=(
  usr/bin/tesserix usr/bin/tesserix-import usr/lib/tesserix/tesserix-window.so
  usr/share/applications/$id.desktop
  usr/share/metainfo/$id.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/$id.svg
  usr/share/man/man6/tesserix.6.gz usr/share/man/man1/tesserix-import.1.gz
  usr/share/doc/tesserix/copyright usr/share/doc/tesserix/changelog.gz
)
for size in 16 22 24 32 48 64 128 256 512; do
  expect+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
fail=0
for f in "${expect[@]}"; do
  [ -f "$root/$f" ] || { echo "missing: /$f"; fail=1; }
done
[ $fail -eq 0 ] || exit 1
[ -x "$root/usr/bin/tesserix" ] || { echo "tesserix is not executable"; exit 1; }

desktop-file-validate "$root/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
# The entry starts what was installed and shows the icon that was installed.
grep -qx "Exec=tesserix" "$root/usr/share/applications/$id.desktop"
grep -qx "Icon=$id" "$root/usr/share/applications/$id.desktop"

# Each PNG is the size its folder says (width and height from the IHDR chunk).
for size in 16 48 512; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  dims=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
  want="0 0 $((size >> 8)) $((size & 255)) 0 0 $((size >> 8)) $((size & 255))"
  [ "$dims" = "$want" ] || { echo "$png: IHDR $dims, wanted $want"; exit 1; }
done

# The manual pages are roff that man renders without a warning.
for page in man6/tesserix.6.gz man1/tesserix-import.1.gz; do
  gzip -t "$root/usr/share/man/$page"
  if command -v man >/dev/null; then
    out=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/$page" 2>&1 >/dev/null)
    [ -z "$out" ] || { echo "$page: $out"; exit 1; }
  fi
done
# The page lists every option --help does.
page=$(zcat "$root/usr/share/man/man6/tesserix.6.gz" | sed 's/\\-/-/g')
for opt in $("$root/usr/bin/tesserix" --help | grep -o -- '--[a-z-]*' | sort -u); do
  grep -q -- "$opt" <<<"$page" || { echo "tesserix.6 lacks $opt"; exit 1; }
done

# The installed program finds its window's module where the install put it.
mkdir -p "$root/A"
printf 'wait 100\n' >"$root/wait.txt"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$root/usr/bin/tesserix" --no-config --drive A="$root/A" --run "" \
  --script "$root/wait.txt" || { echo "the installed program opens no window"; exit 1; }
rm -rf "$root/A" "$root/wait.txt"

DESTDIR="$root" "$src/scripts/uninstall.sh" "$manifest" >/dev/null
left=$(find "$root" -type f | sed "s|^$root||")
[ -z "$left" ] || { echo "left after uninstall:"; echo "$left"; exit 1; }
echo "installed, validated and removed ${#expect[@]} files"
