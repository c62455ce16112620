#!/usr/bin/env bash
# The suite's main job on the bundled demo data, headless: raw text -> mining file -> filters
# and mining variables -> trained map -> segments -> one segment's records as text.
set -euo pipefail
BUILD=${1:-build}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
[ "${BUILD#/}" != "$BUILD" ] || BUILD=$ROOT/$BUILD
KVMINE="$BUILD/bin/kvmine"
OUT=${KOLVANE_DEMO_OUT:-$ROOT/demo-out}
mkdir -p "$OUT"
export KOLVANE_CONFIG_DIR=${KOLVANE_CONFIG_DIR:-$OUT/config}

if [ ! -x "$KVMINE" ]; then
  echo "kvmine was not built ($KVMINE)" >&2
  exit 1
fi

cp "$ROOT/data/demo.dat" "$ROOT/data/demo.mdf" "$OUT/"
cd "$OUT"
"$KVMINE" build demo.dat demo.ydf --layout demo.mdf
"$KVMINE" select demo.ydf Age Income Spend Visits Tenure
"$KVMINE" filter demo.ydf --var Income --below 0 --action delete --var Spend --above 100000 --action mean
"$KVMINE" train demo.ydf demo.bvf --side 12 --epochs 3
"$KVMINE" segment demo.bvf --segments 6
"$KVMINE" export demo.bvf --segment 1 -o segment1.txt --ydf demo.ydf
"$KVMINE" info demo.ydf > demo-profile.txt

echo
echo "Demo results in $OUT:"
echo "  demo.ydf          mining file (records, options, profile)"
echo "  demo-profile.txt  its profile"
echo "  demo.bvf          trained map with 6 segments (open it in KvViewer)"
echo "  segment1.txt      the records of segment 1"
