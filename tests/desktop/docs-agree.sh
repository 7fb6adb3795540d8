#!/usr/bin/env bash
# docs-agree.sh BUILD SOURCE: the installed documents say what the README says. The
# built manual page holds every text of the README's "What the screens say" with its
# English; every trace event the machine and the game write is named in the README and
# in the manual page; the README and tesserix-import(1) name the same image formats.
set -uo pipefail
build=$1
src=$2
man=$build/generated/desktop/tesserix.6
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
[ -s "$man" ] || { echo "FAIL: $man was not built"; exit 1; }

# The page as text: roff's escapes of these characters undone.
page=$(sed -e 's/\\-/-/g' -e 's/\\&//g' -e 's/\\\\/\\/g' "$man")
rows=0
while IFS= read -r line; do
  text=$(printf '%s' "$line" | sed -E 's/^\| (.*) \| (.*) \| (.*) \|$/\1/')
  meaning=$(printf '%s' "$line" | sed -E 's/^\| (.*) \| (.*) \| (.*) \|$/\3/' | tr -d '`')
  grep -qxF -- "$text" <<<"$page" || fail "the manual page lacks the screen text \"$text\""
  grep -qF -- "$meaning" <<<"$page" || fail "the manual page lacks the English \"$meaning\""
  rows=$((rows + 1))
done < <(sed -n '/^## What the screens say$/,/^## /p' "$src/README.md" | grep '^| ' | grep -v '^| text |')
[ "$rows" -gt 10 ] || fail "the README's table of what the screens say has $rows rows"

# Trace events: the first word (or two, for a fixed pair) of each line written.
events=$(grep -rhoE 'trace\("[a-z]+( [a-z]+")?' "$src/machine" "$src/platform" --include='*.cpp' |
  sed -E 's/^trace\("//; s/"$//; s/ $//' | sort -u)
[ -n "$events" ] || fail "no trace events found in the sources"
while IFS= read -r e; do
  [ -n "$e" ] || continue
  grep -qF -- "\`<ms> $e" "$src/README.md" || fail "the README does not name the trace event \"$e\""
  grep -qF -- ".IR ms \" $e" "$src/desktop/tesserix.6" || fail "the manual page does not name the trace event \"$e\""
done <<<"$events"

# Image formats: the README's importer paragraph and the importer's manual page.
formats() { grep -oE '\b(PNG|JPEG|BMP|GIF|TIFF|WebP|WEBP|QOI|PPM|TGA)\b' | sort -u | tr '\n' ' '; }
# The formats read are those named before the word "pictures" (what is refused follows).
readme=$(sed -n '/^\*\*From ordinary images\.\*\*/,/^$/p' "$src/README.md" | tr '\n' ' ' | sed -E 's/ pictures.*//' | formats)
manpage=$(sed -n '/^\.SH DESCRIPTION/,/^\.SH OPTIONS/p' "$src/desktop/tesserix-import.1" | tr '\n' ' ' |
  sed -E 's/ pictures.*//' | formats)
[ -n "$readme" ] || fail "the README names no format the importer reads"
[ "$readme" = "$manpage" ] || fail "the README names the formats $readme, tesserix-import(1) $manpage"

[ "$fails" -eq 0 ] || exit 1
echo "ok: $rows screen texts, trace events $(echo $events), formats $readme"
