#!/bin/sh
# Side by side on the same machine and the same run: `kvmine train` and the trainer's window
# (KvTrainer driven by a KOLVANE_SCRIPT, offscreen: open, set, press Train, exit) on the demo
# mining file with the same settings. Both are whole processes, the window's start and exit
# included; the window's own training time (its log line) is shown too. Medians of 3 runs
# (TRAIN_RUNS). Each run starts from the same mining file at the same path, and the two must
# write the same .bvf and .ydf byte for byte.
# Usage: bench/compare_trainer.sh [build directory] [side] [epochs]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
side=${2:-19}
epochs=${3:-40}
runs=${TRAIN_RUNS:-3}
out=$(mktemp -d /tmp/compare_trainer.XXXXXX)
trap 'rm -rf "$out"' EXIT
mkdir -p "$out/config"
export KOLVANE_CONFIG_DIR="$out/config" QT_QPA_PLATFORM=offscreen HOME="$out"
cp "$here/../data/demo.ydf" "$out/original.ydf"

fresh() {
    cp "$out/original.ydf" "$out/demo.ydf"
    rm -f "$out/demo.bvf"
}
seconds() {
    start=$(date +%s.%N)
    "$@" >/dev/null 2>"$out/err" || { cat "$out/err" >&2; exit 1; }
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}
window() {
    printf '[KvTrainer]\nset Side %s\nset Epochs %s\nset Segments 6\npress Train\nmenu Exit\n' \
        "$side" "$epochs" > "$out/script"
    (cd "$out" && KOLVANE_SCRIPT="$out/script" "$build/bin/KvTrainer" "$out/demo.ydf")
}
median() {
    sort -n | sed -n "$(((runs + 1) / 2))p"
}

: > "$out/kvmine.times"
: > "$out/window.times"
for run in $(seq "$runs"); do
    fresh
    seconds "$build/bin/kvmine" train "$out/demo.ydf" "$out/demo.bvf" --side "$side" \
        --epochs "$epochs" --segments 6 >> "$out/kvmine.times"
    cp "$out/demo.ydf" "$out/kvmine.ydf"
    cp "$out/demo.bvf" "$out/kvmine.bvf"
    fresh
    seconds window >> "$out/window.times"
    cmp "$out/demo.bvf" "$out/kvmine.bvf" || { echo "the .bvf files differ" >&2; exit 1; }
    cmp "$out/demo.ydf" "$out/kvmine.ydf" || { echo "the .ydf files differ" >&2; exit 1; }
done
kv=$(median < "$out/kvmine.times")
win=$(median < "$out/window.times")
inner=$(sed -n 's/^Trainer: .* written in \([0-9.]*\) s.*/\1/p' "$out/MineLog.txt" | median)
echo "demo.ydf, side $side, $epochs epochs: byte-identical files"
printf 'kvmine train:   %.3f s\n' "$kv"
printf 'KvTrainer:      %.3f s (whole process; training itself %.3f s)\n' "$win" "$inner"
printf 'ratio window / kvmine: %.3f\n' "$(echo "$win / $kv" | bc -l)"
