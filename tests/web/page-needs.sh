# Sourced by the scripts that drive the page in chromium, with the web build's folder as
# $1: exits 77 (skipped), saying which, when the web build, chromium or puppeteer-core is
# missing; else sets web (the build, absolute), browser, and root (the checkout, where
# node finds puppeteer-core), and goes to root.
web=$(cd "$1" 2>/dev/null && pwd || echo "$1")
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
for file in tesserix.js tesserix.wasm drive-owner.js; do
  if [ ! -f "$web/$file" ]; then
    echo "skipped: no web build in $web (make web builds it; it needs Debian's emscripten)"
    exit 77
  fi
done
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
