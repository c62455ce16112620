#!/bin/sh
# Side by side: `kvmine build` (the import with its base scan, whole process) and pandas
# read_csv + describe() on the same comma-delimited file of 1,000,000 rows x 20 numeric + 2
# text columns (bench/make_import_csv.py, made once and kept in /tmp). Medians of 3 wall-clock
# runs, in MB of input per second. pandas is for this comparison only:
# apt-get install python3-pandas.
# Usage: bench/compare_import.sh [build directory] [input.csv] [kvmine binary]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
csv=${2:-/tmp/kolvane_import_1m.csv}
kvmine=${3:-"$build/bin/kvmine"}
if [ ! -f "$csv" ]; then
    echo "making $csv ..." >&2
    /usr/bin/python3 "$here/make_import_csv.py" "$csv"
fi
if [ "$#" -lt 3 ]; then
    cmake --build "$build" --target kvmine >/dev/null || {
        echo "building kvmine failed" >&2
        exit 1
    }
fi
out=$(mktemp -d /tmp/compare_import.XXXXXX)
trap 'rm -rf "$out"' EXIT
bytes=$(stat -c %s "$csv")

# Median of three timings of the command given.
median3() {
    for run in 1 2 3; do
        start=$(date +%s.%N)
        "$@" >/dev/null
        end=$(date +%s.%N)
        echo "$end - $start" | bc -l
    done | sort -n | sed -n 2p
}

ours=$(median3 "$kvmine" build "$csv" "$out/bench.ydf" --delimiter comma)
peer=$(median3 /usr/bin/python3 -c "
import sys, pandas
frame = pandas.read_csv(sys.argv[1], header=None)
frame.describe(include='all')
" "$csv")
printf 'input: %s, %.1f MB\n' "$csv" "$(echo "$bytes / 1000000" | bc -l)"
printf 'kvmine build (import + base scan): %.2f s  %6.1f MB/s\n' "$ours" \
    "$(echo "$bytes / 1000000 / $ours" | bc -l)"
printf 'pandas read_csv + describe():      %.2f s  %6.1f MB/s\n' "$peer" \
    "$(echo "$bytes / 1000000 / $peer" | bc -l)"
printf 'ratio: kvmine is %.2fx pandas\n' "$(echo "$peer / $ours" | bc -l)"
