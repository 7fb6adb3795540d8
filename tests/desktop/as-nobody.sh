#!/usr/bin/env bash
# as-nobody.sh TEST-EXE FILTER: runs those GoogleTest cases as an ordinary user, since
# root passes every file-mode check. Skipped when not root (the suite's own run of them
# already is as an ordinary user) or without setpriv.
set -euo pipefail
exe=$1
filter=$2
[ "$(id -u)" -eq 0 ] || { echo "SKIP: not root, the normal run covers it"; exit 77; }
command -v setpriv >/dev/null || { echo "SKIP: no setpriv"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chown 65534:65534 "$tmp"
TEST_TMPDIR=$tmp/ HOME=$tmp setpriv --reuid=65534 --regid=65534 --clear-groups "$exe" --gtest_filter="$filter"
