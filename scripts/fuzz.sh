#!/usr/bin/env bash
# Runs every libFuzzer target for SECONDS seconds each (default 60) from seeds made by
# the project's own writers, in the clang build build-fuzz. Crashes land in
# build-fuzz/crashes/; the figures (executions, seconds, outcome) in build-fuzz/fuzz-report.txt.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
shift || true
BUILD=${FUZZ_BUILD:-build-fuzz}
JOBS=${JOBS:-$(nproc)}

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is missing (Debian: apt-get install clang)" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -DTESSERIX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target tx_fuzz_all

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <("$BUILD/tesserix-fuzz-seeds" --list)
fi

mkdir -p "$BUILD/seeds" "$BUILD/corpus" "$BUILD/crashes" "$BUILD/logs"
"$BUILD/tesserix-fuzz-seeds" "$BUILD/seeds"
report="$BUILD/fuzz-report.txt"
: >"$report"
failed=0
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Targets run side by side, at most JOBS at a time; each gets SECONDS of its own.
run_one() {
  local t=$1 log="$BUILD/logs/$1.log" start rc took execs outcome
  mkdir -p "$BUILD/corpus/$t"
  start=$(date +%s)
  set +e
  "$BUILD/fuzz-$t" "$BUILD/corpus/$t" "$BUILD/seeds/$t" \
    -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=2048 -max_len=70000 \
    -print_final_stats=1 -artifact_prefix="$BUILD/crashes/$t-" >"$log" 2>&1
  rc=$?
  set -e
  took=$(( $(date +%s) - start ))
  execs=$(grep -a 'stat::number_of_executed_units' "$log" | awk '{print $2}' | tail -1)
  if [ $rc -eq 0 ]; then outcome=clean; else outcome="FAILED (exit $rc, see $log)"; fi
  printf '%-16s %12s executions %6ss  %s\n' "$t" "${execs:-?}" "$took" "$outcome" >"$BUILD/logs/$t.result"
  return $rc
}
pids=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
  run_one "$t" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
for t in "${targets[@]}"; do cat "$BUILD/logs/$t.result"; done | tee "$report"
exit $failed
