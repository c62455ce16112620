#!/usr/bin/env bash
# Runs every benchmark of a Release build, then the batch tool's memory measurement. Figures
# only: nothing here passes or fails on a time. The side-by-side comparisons with other tools
# (bench/compare_*.sh) need those tools installed and are run by hand.
#
#   bash scripts/run-bench.sh [build-dir] [extra Google Benchmark flags...]
set -euo pipefail
BUILD=${1:-build}
shift || true
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"

shopt -s nullglob
benches=("$BUILD"/bench/bench_*)
if [ ${#benches[@]} -eq 0 ]; then
  echo "no benchmarks in $BUILD/bench: build the project first (make build)" >&2
  exit 1
fi

# The benchmarks write their scratch files under a private directory and log nowhere useful.
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export KOLVANE_CONFIG_DIR="$WORK/config"

for bench in "${benches[@]}"; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  (cd "$WORK" && "$ROOT/$bench" --benchmark_counters_tabular=true "$@")
done

echo "== kvmine peak memory"
bash bench/kvmine_memory.sh "$BUILD"
