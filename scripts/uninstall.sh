#!/usr/bin/env bash
# uninstall.sh MANIFEST: removes every file an install listed in MANIFEST (CMake's
# install manifest), then the folders of ours left empty. The manifest lists the files
# without DESTDIR: give the same DESTDIR as the install had.
set -euo pipefail
manifest=${1:?usage: uninstall.sh MANIFEST}
if [ ! -f "$manifest" ]; then
  echo "uninstall.sh: $manifest is missing: nothing was installed from this build" >&2
  exit 1
fi
removed=0
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  case "$file" in
    "${DESTDIR:-}"/*) ;;
    *) file="${DESTDIR:-}$file" ;;
  esac
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    removed=$((removed + 1))
  fi
  # Only folders named for us, and only when nothing else is left in them.
  dir=$(dirname -- "$file")
  case "$dir" in
    */tesserix) rmdir --ignore-fail-on-non-empty -- "$dir" 2>/dev/null || true ;;
  esac
done <"$manifest"
echo "removed $removed files"
