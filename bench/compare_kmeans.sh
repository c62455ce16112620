#!/bin/sh
# Side by side: our automatic segmentation (bench_visual_kmeans) and scikit-learn's
# KMeans(n_init=30) on the same maps of 20 inputs, cells weighted by their NeighborhoodCount:
#   - one segmentation into 40 segments of a 50 x 50 map;
#   - the sweep of every count from 2 to 40 (what choosing a count takes) over a 30 x 30 map,
#     ours on one thread and on every core (SegmentationSweep), theirs one count after another.
#     With a .bvf of 20 mining variables as second argument the sweep runs on its map (for
#     instance the 30 x 30 map compare_som.sh trains) instead of the smooth synthetic one.
# scikit-learn is for this comparison only: apt-get install python3-sklearn.
# Usage: bench/compare_kmeans.sh [build directory] [map.bvf]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
bvf=${2:-}
map=$(mktemp /tmp/kmeans_map.XXXXXX)
sweep=$(mktemp /tmp/kmeans_sweep.XXXXXX)
trap 'rm -f "$map" "$sweep"' EXIT
cmake --build "$build" --target bench_visual_kmeans >/dev/null || {
    echo "building bench_visual_kmeans failed" >&2
    exit 1
}
echo "Kolvane AutoSegment (single thread):"
KOLVANE_DUMP_MAP="$map" "$build/bench/bench_visual_kmeans" \
    --benchmark_filter=AutoSegment --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
/usr/bin/python3 "$here/compare_kmeans.py" "$map"
echo "(scikit-learn on one thread:)"
OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 /usr/bin/python3 "$here/compare_kmeans.py" "$map"

echo
echo "Kolvane sweep of 2..40 segments (Sweep/1: one thread, Sweep/0: every core):"
if [ -n "$bvf" ]; then export KOLVANE_SWEEP_BVF="$bvf"; fi
KOLVANE_DUMP_SWEEP_MAP="$sweep" "$build/bench/bench_visual_kmeans" --benchmark_filter=Sweep \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
/usr/bin/python3 "$here/compare_kmeans.py" "$sweep" --sweep
