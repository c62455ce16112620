#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time and prints what each one did.
#   bash scripts/run-fuzz.sh BUILD_DIR SECONDS [TARGET...]
# Each target starts from its seed corpus (fuzz/corpus/<reader>) and keeps what it learns in
# BUILD_DIR/fuzz-work/<reader>/corpus, so a later run goes on from there. A finding is left as
# BUILD_DIR/fuzz-work/<reader>/crash-* (or leak-, timeout-, oom-) and makes the script fail.
# FUZZ_JOBS targets run at once (default 1: the build machine's cores are shared).
set -uo pipefail

BUILD=${1:?usage: run-fuzz.sh BUILD_DIR SECONDS [TARGET...]}
SECONDS_EACH=${2:?usage: run-fuzz.sh BUILD_DIR SECONDS [TARGET...]}
shift 2
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "$BUILD" && pwd)
JOBS=${FUZZ_JOBS:-1}

if [ $# -gt 0 ]; then
  TARGETS=("$@")
else
  mapfile -t TARGETS < <(find "$BUILD/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x \
                           -printf '%f\n' | sort)
fi
if [ ${#TARGETS[@]} -eq 0 ]; then
  echo "run-fuzz: no fuzz targets in $BUILD/fuzz (configure with -DKOLVANE_FUZZ=ON)" >&2
  exit 1
fi

run_one() {
  local target=$1 reader=${1#fuzz_}
  local work="$BUILD/fuzz-work/$reader"
  mkdir -p "$work/corpus" "$work/config" "$work/earlier"
  # Findings of an earlier run are kept aside, so the summary counts this run's alone.
  find "$work" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' -o -name 'slow-unit-*' \) -exec mv -t "$work/earlier" {} +
  # The readers log through the suite's log; in the fuzz directory it goes nowhere, and the
  # settings the readers consult are an empty private store.
  ln -sf /dev/null "$work/MineLog.txt"
  local seeds="$ROOT/fuzz/corpus/$reader"
  [ -d "$seeds" ] || seeds=""
  (cd "$work" && KOLVANE_CONFIG_DIR="$work/config" \
    ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0:${ASAN_OPTIONS:-}" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}" \
    "$BUILD/fuzz/$target" -max_total_time="$SECONDS_EACH" -timeout=10 \
      -rss_limit_mb=1024 -malloc_limit_mb=320 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$work/" corpus $seeds >"$work/last-run.log" 2>&1)
  echo $? >"$work/last-run.rc"
}

running=0
for t in "${TARGETS[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$JOBS" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

status=0
printf '%-24s %12s %10s %8s %s\n' target executions exec/s corpus result
for t in "${TARGETS[@]}"; do
  reader=${t#fuzz_}
  work="$BUILD/fuzz-work/$reader"
  log="$work/last-run.log"
  runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log" | tail -1)
  speed=$(awk '/stat::average_exec_per_sec/ {print $2}' "$log" | tail -1)
  units=$(find "$work/corpus" -type f | wc -l)
  rc=$(cat "$work/last-run.rc" 2>/dev/null || echo 1)
  findings=$(find "$work" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' \
               -o -name 'timeout-*' -o -name 'oom-*' -o -name 'slow-unit-*' \) | wc -l)
  result=ok
  if [ "$rc" != 0 ] || [ "$findings" != 0 ]; then
    result="FINDING (exit $rc, see $work)"
    status=1
  fi
  printf '%-24s %12s %10s %8s %s\n' "$t" "${runs:-?}" "${speed:-?}" "$units" "$result"
done
exit $status
