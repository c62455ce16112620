#!/usr/bin/env bash
# Trains a 30 x 30 map on the same 100,000 records of 20 variables twice, side by side in one
# run: with Kolvane's Kohonen classes (bench_kohonen --compare) and with R's kohonen::som in
# online mode, one training step per record for both. Prints both throughputs (records per
# second, by the wall clock and by CPU time) and both mean squared distances of the records to
# their best cell, computed by the same code for both codebooks.
#
# Needs a Release build of bench_kohonen (BUILD_DIR, default ./build) and Rscript with the
# kohonen package (Debian: apt-get install r-cran-kohonen). Not part of the test suite.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../build}
bench=$build/bench/bench_kohonen
if [[ ! -x $bench ]]; then
    echo "no $bench: build the bench_kohonen target (Release) first, or set BUILD_DIR" >&2
    exit 2
fi
command -v Rscript > /dev/null || { echo "Rscript not found (apt-get install r-cran-kohonen)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --compare generate "$work/data.bin"
read -r k_wall k_cpu < <("$bench" --compare train "$work/data.bin" "$work/kolvane.codes")
read -r r_wall r_cpu < <(Rscript "$here/compare_som.R" "$work/data.bin" "$work/r.codes")
k_mse=$("$bench" --compare mse "$work/data.bin" "$work/kolvane.codes")
r_mse=$("$bench" --compare mse "$work/data.bin" "$work/r.codes")

printf '%-22s %14s %14s %12s\n' "30 x 30 map, 20 vars" "records/s wall" "records/s CPU" "mean sq dist"
printf '%-22s %14s %14s %12s\n' "Kolvane" "$k_wall" "$k_cpu" "$k_mse"
printf '%-22s %14s %14s %12s\n' "R kohonen::som online" "$r_wall" "$r_cpu" "$r_mse"
awk -v kw="$k_wall" -v rw="$r_wall" -v kc="$k_cpu" -v rc="$r_cpu" \
    'BEGIN { printf "speed-up: %.1fx (wall), %.1fx (CPU)\n", kw / rw, kc / rc }'
