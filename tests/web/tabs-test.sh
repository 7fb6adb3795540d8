#!/usr/bin/env bash
# tabs-test.sh WEB_BUILD: the page in two tabs of Debian's chromium (tests/web/tabs-test.mjs).
# Exit 77 (skipped) when the web build, chromium or puppeteer-core is missing, saying which.
set -euo pipefail
. "$(dirname "$0")/page-needs.sh" "$1"
exec node tests/web/tabs-test.mjs "$web" "$browser"
