#!/usr/bin/env bash
# Kolvane's Kohonen training side by side with R's kohonen::som in online mode, in one run.
#
# 1. The training loop alone: a 30 x 30 map on the same 100,000 records of 20 variables, one
#    pass (bench_kohonen --compare against compare_som.R); records per second by the wall clock
#    and by CPU time, and both mean squared distances of the records to their best cell.
# 2. The whole process (unless SOM_WHOLE=0): `kvmine train` on a mining file of those records
#    (already on the 0..1 scale) -- 30 x 30, 3 epochs, the assignment pass that writes every
#    record's cell, the cell study, the first segmentation and the .bvf -- against one Rscript
#    process that reads the records, trains 3 passes and maps every record to its unit
#    (compare_som_whole.R). Median of 3 runs each (SOM_RUNS), wall clock and CPU time (user +
#    system, all threads), with both quantisation errors.
#
# Needs a Release build (BUILD_DIR, default ./build) with bench_kohonen and kvmine, and Rscript
# with the kohonen package (Debian: apt-get install r-cran-kohonen). Not part of the test suite.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../build}
bench=$build/bench/bench_kohonen
kvmine=$build/bin/kvmine
for program in "$bench" "$kvmine"; do
    [[ -x $program ]] || { echo "no $program: build bench_kohonen and kvmine (Release) first, or set BUILD_DIR" >&2; exit 2; }
done
command -v Rscript > /dev/null || { echo "Rscript not found (apt-get install r-cran-kohonen)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time not found (apt-get install time)" >&2; exit 2; }
runs=${SOM_RUNS:-3}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export KOLVANE_CONFIG_DIR="$work/config"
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

[[ ${SOM_WHOLE:-1} == 0 ]] && exit 0
echo
# The records on the 0..1 scale, as doubles for R and as a CSV for kvmine build.
Rscript -e '
a <- commandArgs(TRUE)
v <- readBin(a[1], "double", n = file.size(a[1]) / 8, size = 8, endian = "little")
x <- matrix(v, ncol = 20, byrow = TRUE)
lo <- apply(x, 2, min); hi <- apply(x, 2, max)
x <- sweep(sweep(x, 2, lo), 2, hi - lo, "/")
writeBin(as.vector(t(x)), a[2], size = 8, endian = "little")
y <- matrix(sprintf("%.17f", x), ncol = 20)
colnames(y) <- paste0("V", 1:20)
write.csv(y, a[3], row.names = FALSE, quote = FALSE)' \
    "$work/data.bin" "$work/scaled.bin" "$work/scaled.csv"
"$kvmine" build "$work/scaled.csv" "$work/data.ydf" --delimiter comma --names > /dev/null
"$kvmine" select "$work/data.ydf" $(seq -f 'V%g' 1 20) > /dev/null

# Prints "<wall s> <cpu s>" of the command.
timed() {
    /usr/bin/time -f "%e %U %S" -o "$work/time.txt" "$@" > "$work/out.txt"
    awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$work/time.txt"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
: > "$work/k.txt"
: > "$work/r.txt"
for ((i = 0; i < runs; ++i)); do
    cp "$work/data.ydf" "$work/run.ydf"  # a first training: every Cluster value is rewritten
    timed "$kvmine" train "$work/run.ydf" "$work/run.bvf" --side 30 --epochs 3 >> "$work/k.txt"
    k_qe=$(awk '/quantisation/ { print $4 }' "$work/out.txt")
    timed Rscript "$here/compare_som_whole.R" "$work/scaled.bin" "$work/r3.codes" 30 3 >> "$work/r.txt"
done
r_qe=$("$bench" --compare mse "$work/scaled.bin" "$work/r3.codes")
kw=$(cut -d' ' -f1 "$work/k.txt" | median); kc=$(cut -d' ' -f2 "$work/k.txt" | median)
rw=$(cut -d' ' -f1 "$work/r.txt" | median); rc=$(cut -d' ' -f2 "$work/r.txt" | median)
printf '%-34s %8s %8s %12s\n' "whole process, 30 x 30, 3 epochs" "wall s" "CPU s" "quant. error"
printf '%-34s %8s %8s %12s\n' "kvmine train" "$kw" "$kc" "$k_qe"
printf '%-34s %8s %8s %12s\n' "Rscript kohonen::som online + map" "$rw" "$rc" "$r_qe"
awk -v kw="$kw" -v rw="$rw" -v kc="$kc" -v rc="$rc" \
    'BEGIN { printf "speed-up: %.1fx (wall), %.1fx (CPU)\n", rw / kw, rc / kc }'
