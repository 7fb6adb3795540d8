#!/usr/bin/env bash
# browser-test.sh WEB_BUILD NATIVE_TESSERIX: the page in Debian's chromium, driven by
# puppeteer-core (tests/web/browser-test.mjs). Exit 77 (skipped) when the web build,
# chromium or puppeteer-core is missing, saying which.
set -euo pipefail
native=$2
. "$(dirname "$0")/page-needs.sh" "$1"
exec node tests/web/browser-test.mjs "$web" "$native" "$browser"
