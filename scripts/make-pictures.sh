#!/usr/bin/env bash
# The pictures of the help pages and the README, made by the programs themselves: each program
# is started on the demo data, brought to the state shown by a KOLVANE_SCRIPT (its controls and
# menus, as a user would), and saves its window through KOLVANE_SCREENSHOT. Run it again when a
# window changes and commit the pictures.
# Usage: scripts/make-pictures.sh [build directory]   (writes help/pictures/*.png, or into
# $KOLVANE_PICTURES_OUT when set)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-build}
[ "${BUILD#/}" != "$BUILD" ] || BUILD=$ROOT/$BUILD
BIN=$BUILD/bin
OUT=${KOLVANE_PICTURES_OUT:-$ROOT/help/pictures}
# The windows show the files' paths: a fixed place keeps the pictures the same from run to run
# and machine to machine; the lock keeps two runs out of each other's way.
W=/tmp/kolvane
exec 9> /tmp/kolvane-pictures.lock
flock 9
rm -rf "$W"
mkdir -p "$W"
trap 'rm -rf "$W"' EXIT

for p in Kolvane KvBuilder KvProfile KvTrainer KvViewer Setup; do
  [ -x "$BIN/$p" ] || { echo "$p was not built ($BIN/$p)" >&2; exit 1; }
done
mkdir -p "$OUT" "$W/home" "$W/config" "$W/data"
cp "$ROOT/data/demo.dat" "$ROOT/data/demo.mdf" "$ROOT/data/demo.ydf" "$ROOT/data/demo.bvf" "$W/data/"
export HOME="$W/home" KOLVANE_CONFIG_DIR="$W/config" QT_QPA_PLATFORM=offscreen
D=$W/data

# picture <png> <program> <script text> [arguments...]
picture() {
  local png=$1 program=$2 script=$3
  shift 3
  printf '%s\n' "$script" > "$W/script"
  (cd "$W" && KOLVANE_SCRIPT="$W/script" KOLVANE_SCREENSHOT="$OUT/$png" \
    timeout 60 "${BIN}/$program" "$@") 2> "$W/err" || {
    echo "$program did not save $png (exit $?):" >&2
    cat "$W/err" >&2
    exit 1
  }
  echo "  $OUT/$png"
}

echo "Pictures:"
picture control-center.png Kolvane "[Kolvane]"
picture builder.png KvBuilder "[KvBuilder]
choose $D/demo.dat
menu Open Input Data File
choose $D/demo.mdf
menu Load Data Description
press Next
press Next"
# After a rescan, as in the worked example: the file's deleted records are counted then.
picture explorer.png KvProfile "[KvProfile]
menu Rescan File
pick Variables Income" "$D/demo.ydf"
# Before a training: a finished one shows its time, which differs from run to run.
picture trainer.png KvTrainer "[KvTrainer]
set Side 12
set Segments 6" "$D/demo.ydf"
picture viewer.png KvViewer "[KvViewer]" "$D/demo.bvf"
picture viewer-segments.png KvViewer "[KvViewer]
menu Auto Segment..." "$D/demo.bvf"
# Setup offers to install only from a release tree: the folder of the program with the licence.
mkdir -p "$W/release"
cp "$BIN/Setup" "$ROOT/license.txt" "$W/release/"
BIN=$W/release picture setup.png Setup ""
# Run with KOLVANE_SCRIPT and KOLVANE_SCREENSHOT: the programs exit 0 only after saving.
