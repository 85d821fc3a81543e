#!/usr/bin/env bash
# Times tqmc on large synthetic cases (wall time and peak memory).
#   bench/run.sh [CURVES [SAMPLES [EDGES]]]    defaults: 5000 200 100
# Cases are made in build-bench/cases/; the programs are built in Release.
set -euo pipefail
cd "$(dirname "$0")/.."
curves=${1:-5000}
samples=${2:-200}
edges=${3:-100}
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTQ_BUILD_TESTS=OFF -DTQ_BUILD_BENCH=ON >/dev/null
cmake --build build-bench -j2 --target tqmc make_case timed_run >/dev/null
bin=$(pwd)/build-bench/bin
for mode in hg curvature; do
  dir=build-bench/cases/$mode-$curves-$samples
  rm -rf "$dir"
  mkdir -p "$dir"
  (
    cd "$dir"
    if [ "$mode" = hg ]; then "$bin/make_case" --curves "$curves" --samples "$samples" --edges "$edges"
    else "$bin/make_case" --curves "$curves" --samples "$samples" --no-hg; fi
    printf "verb 20\nhmin 1e-6\n" > tq2d.env
    "$bin/timed_run" "$bin/tqmc" | grep -E 'MESH|File not found' || true
  )
done
