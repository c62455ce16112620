#!/usr/bin/env bash
# The whole road through the windows with the real programs, started from one another through
# the launch protocol (each start replaces the process, as for a user) and driven through their
# controls and menus by a KOLVANE_SCRIPT:
#   Kolvane -> KvBuilder (demo.dat with demo.mdf -> demo.ydf) -> Kolvane with CURRENT_FILE
#   -> KvProfile (mining variables, a filter, rescan, update) -> Kolvane
#   -> KvTrainer (train demo.bvf, "Open in Viewer") -> Kolvane with MAP_FILE
#   -> KvViewer (demo.bvf opened at start, auto segment, save, save a segment) -> Kolvane.
# Each program also opens its help page through a recording browser.
# Usage: suite-road.sh <directory of the programs> <source tree>
set -euo pipefail
BIN=$1
SRC=$2
W=$(mktemp -d "${TMPDIR:-/tmp}/kolvane-road.XXXXXX")
trap 'rm -rf "$W"' EXIT

fail() {
  echo "FAILED: $*" >&2
  for f in "$W"/road*.err; do
    [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }
  done
  [ -f "$W/suite/MineLog.txt" ] && { echo "--- MineLog.txt" >&2; cat "$W/suite/MineLog.txt" >&2; }
  exit 1
}

# An installed suite in miniature: the programs side by side in the base directory.
mkdir -p "$W/suite" "$W/data" "$W/home" "$W/config"
for p in Kolvane KvBuilder KvProfile KvTrainer KvViewer; do
  ln -s "$BIN/$p" "$W/suite/$p"
done
cp "$SRC/data/demo.dat" "$SRC/data/demo.mdf" "$W/data/"
cat > "$W/browser" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >> "$W/browser.log"
EOF
chmod +x "$W/browser"
export HOME="$W/home" KOLVANE_CONFIG_DIR="$W/config" BROWSER="$W/browser"
export QT_QPA_PLATFORM=offscreen KOLVANE_SCRIPT="$W/script"
D=$W/data

# Runs a chain of programs from the control center; every hop stays in this one process.
road() {
  local name=$1
  shift
  (cd "$W/suite" && timeout 100 ./Kolvane "$@") 2> "$W/$name.err" ||
    fail "$name ended with $?"
  [ ! -s "$W/script" ] || fail "$name left part of its script: $(cat "$W/script")"
}

# A script line that cannot be carried out, or a block for another program, ends the program at
# once with exit code 3 and says why: a broken script never hangs or passes unnoticed.
refused() {
  local expected=$1
  set +e
  (cd "$W/suite" && timeout 50 ./Kolvane) 2> "$W/refused.err"
  local code=$?
  set -e
  [ "$code" = 3 ] && grep -q "^Kolvane: script: $expected" "$W/refused.err" ||
    fail "script refusal: exit $code, wanted \"$expected\": $(cat "$W/refused.err")"
}
printf '[Kolvane]\npress Load Dta\n' > "$W/script"
refused 'no control named "Load Dta"'
printf '[Kolvane]\nmenu About\n' > "$W/script"
refused 'no menu command "About"'
printf '[KvBuilder]\nmenu Exit\n' > "$W/script"
refused 'the next block is \[KvBuilder\]'

cat > "$W/script" <<EOF
[Kolvane]
menu Web Help
press Load Data
[KvBuilder]
choose $D/demo.dat
menu Open Input Data File
choose $D/demo.mdf
menu Load Data Description
choose $D/demo.ydf
menu Create Mining File
expect File Has Been Updated/Created
expect records written from 5000 lines
menu Help
menu Exit
[Kolvane]
press Explore
[KvProfile]
pick Variables Age
pick Mining Variable Yes
pick Variables Income
pick Mining Variable Yes
check Less Than
set Less Than limit 0
check Delete Record
pick Variables Spend
pick Mining Variable Yes
pick Variables Visits
pick Mining Variable Yes
pick Variables Tenure
pick Mining Variable Yes
menu Rescan File
menu Update File
menu Help
menu Exit
[Kolvane]
press Cluster
[KvTrainer]
set Side 8
set Epochs 2
press Train
menu Help
press Open in Viewer
[Kolvane]
press Visualize
[KvViewer]
menu Auto Segment...
set Number of segments: 5
press OK
menu Save
menu Save Segment...
set Segments ID to output: 2
choose $D/segment2.txt
press OK
expect records written
menu Help
menu Exit
[Kolvane]
menu Exit
EOF
road road1

INFO=$("$BIN/kvmine" info "$D/demo.ydf" --json) || fail "kvmine info demo.ydf"
echo "$INFO" | tr -d ' \n' | grep -q '"mining_variables":\["Age","Income","Spend","Visits","Tenure"\]' ||
  fail "mining variables not stored: $INFO"
echo "$INFO" | tr -d ' \n' | grep -q '"deleted_count":[1-9]' ||
  fail "the Income filter deleted no record"
[ -s "$D/demo.bvf" ] || fail "the trainer wrote no demo.bvf"

# The viewer saved the new segmentation and wrote what kvmine writes for that segment.
"$BIN/kvmine" export "$D/demo.bvf" --segment 2 -o "$D/kvmine2.txt" --ydf "$D/demo.ydf" ||
  fail "kvmine export"
[ -s "$D/segment2.txt" ] || fail "no records in segment2.txt"
cmp "$D/segment2.txt" "$D/kvmine2.txt" || fail "the viewer's segment differs from kvmine's"
# A heading line, then one line a record.
records=$(($(wc -l < "$D/segment2.txt") - 1))
grep -q "^KvViewer: Note: $records records written$" "$W/road1.err" ||
  fail "the viewer's closing note does not count the records it wrote ($records)"

# Each program opened its own page, and every page is there. The browser was started detached:
# give the last one a moment to have written its line.
for _ in $(seq 50); do
  [ "$(wc -l < "$W/browser.log" 2> /dev/null || echo 0)" -ge 5 ] && break
  sleep 0.1
done
for page in Help/HelpHome.htm Help/HelpHome.htm Help/ProfileHome.htm Help/TrainerHome.htm \
  Help/VisualizerHome.htm; do
  grep -q "/$page\$" "$W/browser.log" 2> /dev/null || fail "no browser start for $page"
done
while read -r address; do
  file=${address#file://}
  [ -f "$file" ] || fail "help address $address names no file"
done < "$W/browser.log"
echo "The road went through: $records records in segment 2"
