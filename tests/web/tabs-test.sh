#!/usr/bin/env bash
# tabs-test.sh WEB_BUILD: the page in two tabs of Debian's chromium (tests/web/tabs-test.mjs).
# Exit 77 (skipped) when the web build, chromium or puppeteer-core is missing, saying which.
set -euo pipefail
web=$(cd "$1" 2>/dev/null && pwd || echo "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ ! -f "$web/tesserix.js" ] || [ ! -f "$web/drive-owner.js" ]; then
  echo "skipped: no web build in $web (make web builds it)"
  exit 77
fi
browser=${CHROMIUM:-/usr/bin/chromium}
if [ ! -x "$browser" ]; then
  echo "skipped: no chromium at $browser (Debian's package chromium)"
  exit 77
fi
if ! command -v node >/dev/null || [ ! -d "$root/node_modules/puppeteer-core" ]; then
  echo "skipped: puppeteer-core is not installed (make web runs npm ci)"
  exit 77
fi
cd "$root"
exec node tests/web/tabs-test.mjs "$web" "$browser"
