#!/usr/bin/env bash
# `make run` without a usable display (CI, a plain ssh session) takes the headless road: with no
# display named, and with displays named whose sockets are not there.
# Usage: run-command.sh <source tree> <build directory>
set -euo pipefail
SRC=$1
BUILD=$2
T=$(mktemp -d "${TMPDIR:-/tmp}/kolvane-run.XXXXXX")
trap 'rm -rf "$T"' EXIT
touch "$T/not-a-socket"
number=97
while [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done

check() {
  local name=$1
  shift
  rm -rf "$T/out"
  local code=0
  env "$@" KOLVANE_DEMO_OUT="$T/out" bash "$SRC/scripts/run.sh" "$BUILD" > "$T/$name.log" 2>&1 ||
    code=$?
  [ "$code" = 0 ] || { cat "$T/$name.log"; echo "FAILED: $name: run.sh ended with $code" >&2; exit 1; }
  grep -q "running the headless road" "$T/$name.log" && [ -s "$T/out/segment1.txt" ] &&
    [ ! -e "$T/out/suite" ] ||
    { cat "$T/$name.log"; echo "FAILED: $name: not the headless road" >&2; exit 1; }
}
check no-display -u DISPLAY -u WAYLAND_DISPLAY
check absent-servers DISPLAY=":$number" WAYLAND_DISPLAY="$T/not-a-socket"
check unknown-display -u WAYLAND_DISPLAY DISPLAY="nonsense"
