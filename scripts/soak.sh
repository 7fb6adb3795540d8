#!/usr/bin/env bash
# Plays EVENTS random input events (default 1000000) against the game headless, checking
# its invariants after each, and prints the figures. Usage: scripts/soak.sh [EVENTS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" >/dev/null
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" --target tesserix-soak
"$BUILD/tesserix-soak" "${1:-1000000}" "${2:-1}"
