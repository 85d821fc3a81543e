#!/usr/bin/env bash
# Times tqexport (all four files) against tqmc on a large synthetic case.
#   bench/export.sh [CURVES [SAMPLES [EDGES]]]    defaults: 10000 200 100
set -euo pipefail
cd "$(dirname "$0")/.."
curves=${1:-10000}
samples=${2:-200}
edges=${3:-100}
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTQ_BUILD_TESTS=OFF -DTQ_BUILD_BENCH=ON >/dev/null
cmake --build build-bench -j2 --target tqmc tqexport make_case timed_run >/dev/null
bin=$(pwd)/build-bench/bin
dir=build-bench/cases/export-$curves-$samples
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"
"$bin/make_case" --curves "$curves" --samples "$samples" --edges "$edges"
printf "verb 20\nhmin 1e-6\n" > tq2d.env
for run in 1 2 3; do
  "$bin/timed_run" "$bin/tqmc" 2>&1 >/dev/null | sed 's|.*/||'
  "$bin/timed_run" "$bin/tqexport" 2>&1 >/dev/null | sed 's|.*/||'
done
ls -l x.0.0.mc x.0.0.msh x.0.0.v2.msh x.0.0.vtu x.0.0.geo | awk '{ printf "%s %.1f MiB\n", $9, $5 / 1048576 }'
