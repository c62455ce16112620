#!/usr/bin/env bash
# Peak resident memory of `kvmine build`, `kvmine train` and `kvmine score` at 100,000 and
# 1,000,000 records of the demo generator. The tool streams the records (passes over the file, a
# block of records in hand at a time), so the peak should stay flat as the record count grows
# tenfold. Then the largest map: a 100 x 100 map trained on the 100,000 records (its study of
# 10,001 records and its first segmentation) and segmented for every count from 2 to 40.
#
#   bash bench/kvmine_memory.sh [build-dir]        (needs the targets kvmine and kv_generate_demo)
set -euo pipefail
BUILD=${1:-build}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
KVMINE="$ROOT/$BUILD/bin/kvmine"
GENERATE="$ROOT/$BUILD/data/kv_generate_demo"
for program in "$KVMINE" "$GENERATE"; do
  [ -x "$program" ] || { echo "not built: $program" >&2; exit 1; }
done

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export KOLVANE_CONFIG_DIR="$WORK/config"
cd "$WORK"
cp "$ROOT/data/demo.mdf" .

# Runs a command and prints "<peak resident KiB> <wall seconds>".
measure() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f "%M %e" -o measure.txt "$@" >/dev/null
    cat measure.txt
  else
    python3 - "$@" <<'PY'
import resource, subprocess, sys, time
start = time.monotonic()
subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss, "%.2f" % (time.monotonic() - start))
PY
  fi
}

printf "%-10s %-6s %14s %10s %12s\n" records step "peak RSS KiB" seconds "file MiB"
for n in 100000 1000000; do
  "$GENERATE" "demo-$n.dat" "$n"
  read -r rss secs < <(measure "$KVMINE" build "demo-$n.dat" "demo-$n.ydf" --layout demo.mdf)
  printf "%-10s %-6s %14s %10s %12s\n" "$n" build "$rss" "$secs" \
    "$(( $(stat -c %s "demo-$n.ydf") / 1048576 ))"
  "$KVMINE" select "demo-$n.ydf" Age Income Spend Visits Tenure >/dev/null
  "$KVMINE" filter "demo-$n.ydf" --var Income --below 0 --action delete \
    --var Spend --above 100000 --action mean >/dev/null
  read -r rss secs < <(measure "$KVMINE" train "demo-$n.ydf" "demo-$n.bvf" --side 12 --epochs 1)
  printf "%-10s %-6s %14s %10s %12s\n" "$n" train "$rss" "$secs" \
    "$(( $(stat -c %s "demo-$n.bvf") / 1048576 ))"
  read -r rss secs < <(measure "$KVMINE" score "demo-$n.bvf" "demo-$n.ydf" -o "demo-$n.csv")
  printf "%-10s %-6s %14s %10s %12s\n" "$n" score "$rss" "$secs" \
    "$(( $(stat -c %s "demo-$n.csv") / 1048576 ))"
  rm -f "demo-$n.dat" "demo-$n.bvf" "demo-$n.csv"
  [ "$n" = 100000 ] || rm -f "demo-$n.ydf"
done

read -r rss secs < <(measure "$KVMINE" train demo-100000.ydf map100.bvf --side 100 --epochs 1)
printf "%-10s %-6s %14s %10s %12s\n" 100000 "train 100 x 100" "$rss" "$secs" \
  "$(( $(stat -c %s map100.bvf) / 1048576 ))"
read -r rss secs < <(measure "$KVMINE" segment map100.bvf --segments 2..40 -o swept100.bvf)
printf "%-10s %-6s %14s %10s %12s\n" 100000 "segment 2..40, 100 x 100" "$rss" "$secs" \
  "$(( $(stat -c %s swept100.bvf) / 1048576 ))"

