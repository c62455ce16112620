#!/bin/sh
# Side by side: our automatic segmentation (bench_visual_kmeans) and scikit-learn's
# KMeans(n_init=30) on the same 50 x 50 map of 20 inputs, 40 segments, cells weighted by
# their NeighborhoodCount. scikit-learn is for this comparison only: apt-get install
# python3-sklearn. Usage: bench/compare_kmeans.sh [build directory]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
map=$(mktemp /tmp/kmeans_map.XXXXXX)
trap 'rm -f "$map"' EXIT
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
