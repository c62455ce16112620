#!/usr/bin/env bash
# Kolvane's Kohonen training side by side with R's kohonen::som in online mode, in one run.
#
# 1. The training loop alone: a 30 x 30 map on the same 100,000 records of 20 variables, one
#    pass (bench_kohonen --compare against compare_som.R); records per second by the wall clock
#    and by CPU time, and both mean squared distances of the records to their best cell.
# 2. The whole process (unless SOM_WHOLE=0): `kvmine train` on a mining file of those records
#    (already on the 0..1 scale) -- 30 x 30, the assignment pass that writes every record's
#    cell, the cell study, the first segmentation and the .bvf -- against one Rscript process
#    that reads the records, trains and maps every record to its unit (compare_som_whole.R):
#    the specified step and Gaussian online at 3 epochs against R's online mode (3 passes), the
#    batch map at 10 epochs against R's batch mode (10 passes). Median of 3 runs each
#    (SOM_RUNS), wall clock and CPU time (user + system, all threads), with both quantisation
#    errors.
# 3. The batch map at 10 epochs on 1 thread and on 2 (--threads), the .bvf compared byte for
#    byte: the speed-up of the second core.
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
quant_error() { awk '/quantisation/ { print $4 }' "$work/out.txt"; }

# Trains with kvmine (the arguments after the epochs) and with R (mode, passes); prints one
# table row pair and the speed-up.
compare() {
    local label=$1 epochs=$2 mode=$3
    shift 3
    : > "$work/k.txt"
    : > "$work/r.txt"
    for ((i = 0; i < runs; ++i)); do
        cp "$work/data.ydf" "$work/run.ydf"  # a first training: every Cluster value is rewritten
        timed "$kvmine" train "$work/run.ydf" "$work/run.bvf" --side 30 --epochs "$epochs" "$@" \
            >> "$work/k.txt"
        k_qe=$(quant_error)
        timed Rscript "$here/compare_som_whole.R" "$work/scaled.bin" "$work/r.codes" 30 "$epochs" \
            "$mode" >> "$work/r.txt"
    done
    r_qe=$("$bench" --compare mse "$work/scaled.bin" "$work/r.codes")
    kw=$(cut -d' ' -f1 "$work/k.txt" | median); kc=$(cut -d' ' -f2 "$work/k.txt" | median)
    rw=$(cut -d' ' -f1 "$work/r.txt" | median); rc=$(cut -d' ' -f2 "$work/r.txt" | median)
    echo
    printf '%-40s %8s %8s %12s\n' "whole process, 30 x 30, $epochs epochs" "wall s" "CPU s" "quant. error"
    printf '%-40s %8s %8s %12s\n' "kvmine train $label" "$kw" "$kc" "$k_qe"
    printf '%-40s %8s %8s %12s\n' "Rscript kohonen::som $mode + map" "$rw" "$rc" "$r_qe"
    awk -v kw="$kw" -v rw="$rw" -v kc="$kc" -v rc="$rc" \
        'BEGIN { printf "speed-up: %.1fx (wall), %.1fx (CPU)\n", rw / kw, rc / kc }'
}

compare "(specified)" 3 online
compare "--method gaussian" 3 online --method gaussian
compare "--method batch" 10 batch --method batch

# The batch map on one thread and on two: the same file, the time of the second core.
: > "$work/t1.txt"
: > "$work/t2.txt"
for ((i = 0; i < runs; ++i)); do
    for threads in 1 2; do
        cp "$work/data.ydf" "$work/run.ydf"
        timed "$kvmine" train "$work/run.ydf" "$work/t$threads.bvf" --side 30 --epochs 10 \
            --method batch --threads "$threads" >> "$work/t$threads.txt"
    done
done
same=$(cmp -s "$work/t1.bvf" "$work/t2.bvf" && echo "identical" || echo "DIFFERENT")
w1=$(cut -d' ' -f1 "$work/t1.txt" | median); w2=$(cut -d' ' -f1 "$work/t2.txt" | median)
echo
printf '%-40s %8s\n' "batch, 30 x 30, 10 epochs, whole process" "wall s"
printf '%-40s %8s\n' "--threads 1" "$w1"
printf '%-40s %8s\n' "--threads 2" "$w2"
awk -v a="$w1" -v b="$w2" -v same="$same" \
    'BEGIN { printf "speed-up of the second thread: %.2fx; maps %s\n", a / b, same }'
