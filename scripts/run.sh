#!/usr/bin/env bash
# `make run`: with a usable display, the control center on the demo data, laid out as an
# installed suite in demo-out/suite (the programs, help/ and data/ side by side, its own
# settings in demo-out/config); without one (CI, a plain ssh session), the headless road of
# scripts/run-demo.sh.
# Usage: scripts/run.sh [build directory]
set -euo pipefail
BUILD=${1:-build}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
[ "${BUILD#/}" != "$BUILD" ] || BUILD=$ROOT/$BUILD
BIN=$BUILD/bin
OUT=${KOLVANE_DEMO_OUT:-$ROOT/demo-out}

# A display counts when its socket answers: a Wayland socket in the runtime directory, a local
# X server's socket, or an X server over TCP (ssh -X forwards localhost:10 to port 6010).
display_usable() {
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then
    local socket=$WAYLAND_DISPLAY
    [ "${socket#/}" != "$socket" ] || socket=${XDG_RUNTIME_DIR:-/nonexistent}/$socket
    [ -S "$socket" ] && return 0
  fi
  [ -n "${DISPLAY:-}" ] || return 1
  local host=${DISPLAY%%:*} number=${DISPLAY#*:}
  number=${number%%.*}
  [[ $number =~ ^[0-9]+$ ]] || return 1
  if [ -z "$host" ] || [ "$host" = unix ]; then
    [ -S "/tmp/.X11-unix/X$number" ]
  else
    timeout 2 bash -c "exec 3<>/dev/tcp/$host/$((6000 + number))" 2> /dev/null
  fi
}

if [ "${KOLVANE_HEADLESS:-}" = 1 ] || ! display_usable; then
  echo "No usable display (DISPLAY or WAYLAND_DISPLAY): running the headless road."
  exec bash "$ROOT/scripts/run-demo.sh" "$BUILD"
fi

SUITE=$OUT/suite
mkdir -p "$SUITE/data" "$OUT/config"
for p in Kolvane KvBuilder KvProfile KvTrainer KvViewer kvmine; do
  [ -x "$BIN/$p" ] || { echo "$p was not built ($BIN/$p)" >&2; exit 1; }
  ln -sfn "$BIN/$p" "$SUITE/$p"
done
ln -sfn "$ROOT/help" "$SUITE/help"
# Fresh demo files every run, so the road can be walked again.
cp "$ROOT"/data/demo.{dat,mdf,ydf,bvf} "$SUITE/data/"
export KOLVANE_CONFIG_DIR=${KOLVANE_CONFIG_DIR:-$OUT/config}
if [ ! -f "$KOLVANE_CONFIG_DIR/registry.reg" ]; then
  # The file choosers start in the demo data.
  cat > "$KOLVANE_CONFIG_DIR/registry.reg" <<EOF
[HKEY_CLASSES_ROOT\\dorvale\\BaseDir]
@="$SUITE"

[HKEY_CLASSES_ROOT\\dorvale\\DataIn]
@="$SUITE/data"

[HKEY_CLASSES_ROOT\\dorvale\\DataOut]
@="$SUITE/data"
EOF
fi
echo "Kolvane on the demo data in $SUITE/data (help: $ROOT/help/index.htm)."
echo "Explore opens demo.ydf; Visualize, then File > Open..., shows demo.bvf."
cd "$SUITE"
# As the explorer returns to it: with demo.ydf as the current file.
exec ./Kolvane '"CURRENT_FILE"' "\"$SUITE/data/demo.ydf\""
