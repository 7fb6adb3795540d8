#!/usr/bin/env bash
# docs-agree.sh BUILD SOURCE: the installed documents say what the README says. The
# built manual page holds every text of the README's "What the screens say" with its
# English; every trace event the machine and the game write is named in the README and
# in the manual page; the README, tesserix-import(1) and its --help name the same image
# formats.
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
  meaning=$(printf '%s' "$line" | sed -E 's/^\| (.*) \| (.*) \| (.*) \|$/\2/' | tr -d '`')
  grep -qxF -- "$text" <<<"$page" || fail "the manual page lacks the screen text \"$text\""
  grep -qF -- "$meaning" <<<"$page" || fail "the manual page lacks the English \"$meaning\""
  rows=$((rows + 1))
done < <(sed -n '/^## What the screens say$/,/^## /p' "$src/README.md" | grep '^| ' | grep -v '^| text |')
[ "$rows" -gt 10 ] || fail "the README's table of what the screens say has $rows rows"

# Trace events: the first word (or two, for a fixed pair) of each line written.
events=$(grep -rhoE 'trace\((std::string\()?"[a-z]+( [a-z]+")?' "$src/machine" "$src/platform" --include='*.cpp' |
  sed -E 's/^trace\((std::string\()?"//; s/"$//; s/ $//' | sort -u)
[ -n "$events" ] || fail "no trace events found in the sources"
while IFS= read -r e; do
  [ -n "$e" ] || continue
  grep -qF -- "\`<ms> $e" "$src/README.md" || fail "the README does not name the trace event \"$e\""
  grep -qF -- ".IR ms \" $e" "$src/desktop/tesserix.6" || fail "the manual page does not name the trace event \"$e\""
done <<<"$events"

# Image formats: the README's importer paragraph, tesserix-import(1) and the importer's
# --help, each from the word "reads" to the end of its list of what is read (what is
# refused follows it).
formats() { grep -oE '\b(PNG|JPEG|BMP|GIF|WebP|HEIC|AVIF|TIFF|QOI|PPM|TGA|JPEG XL|JXL)\b' | sort -u | tr '\n' ' '; }
readme=$(sed -n '/^\*\*From ordinary images\.\*\*/,/^$/p' "$src/README.md" | tr '\n' ' ' |
  sed -E 's/.* reads //; s/ through .*//' | formats)
manpage=$(sed -n '/^\.SH DESCRIPTION/,/^\.SH OPTIONS/p' "$src/desktop/tesserix-import.1" | tr '\n' ' ' |
  sed -E 's/.* reads //; s/ pictures.*//' | formats)
help=$("$build/tesserix-import" --help | tr '\n' ' ' | sed -E 's/.*Reads //; s/ Files of .*//' | formats)
[ -n "$readme" ] || fail "the README names no format the importer reads"
[ "$readme" = "$manpage" ] || fail "the README names the formats $readme, tesserix-import(1) $manpage"
[ "$readme" = "$help" ] || fail "the README names the formats $readme, tesserix-import --help $help"

[ "$fails" -eq 0 ] || exit 1
echo "ok: $rows screen texts, trace events $(echo $events), formats $readme"
