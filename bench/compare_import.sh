#!/bin/sh
# Side by side: `kvmine build` (the import with its base scan, whole process) and pandas
# read_csv + describe() on the same comma-delimited file of 1,000,000 rows x 20 numeric + 2
# text columns (bench/make_import_csv.py, made once and kept in /tmp). Medians of 5 wall-clock
# runs (IMPORT_RUNS), in MB of input per second: single runs of the import spread widely on a
# virtual machine, where the system's cache for the 194 MB written costs more or less each time. pandas is for this comparison only:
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

runs=${IMPORT_RUNS:-5}

# Median of the timings of the command given.
median() {
    for run in $(seq "$runs"); do
        start=$(date +%s.%N)
        "$@" >/dev/null
        end=$(date +%s.%N)
        echo "$end - $start" | bc -l
    done | sort -n | sed -n "$(((runs + 1) / 2))p"
}

ours=$(median "$kvmine" build "$csv" "$out/bench.ydf" --delimiter comma)
peer=$(median /usr/bin/python3 -c "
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
