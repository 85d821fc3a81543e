#!/usr/bin/env bash
# Times tqexport's .geo (the faces and the imposed points in them) against
# tqmc on a square with K x K circular holes and a point beside each hole.
#   bench/holes.sh [K...]    defaults: 32 64 126 (about 1,000, 4,000, 16,000 holes)
set -euo pipefail
cd "$(dirname "$0")/.."
sides=("$@")
[ ${#sides[@]} -gt 0 ] || sides=(32 64 126)
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTQ_BUILD_TESTS=OFF -DTQ_BUILD_BENCH=ON >/dev/null
cmake --build build-bench -j2 --target tqg tqsmo tqmc tqexport timed_run >/dev/null
bin=$(pwd)/build-bench/bin
for k in "${sides[@]}"; do
  dir=build-bench/cases/holes-$k
  rm -rf "$dir"
  mkdir -p "$dir"
  python3 bench/make_holes.py "$k" > "$dir/x.0.0.data"
  (cd "$dir" && "$bin/tqg" >/dev/null && "$bin/tqsmo" >/dev/null &&
   "$bin/timed_run" "$bin/tqmc" 2>tqmc.time >/dev/null &&
   "$bin/timed_run" "$bin/tqexport" --geo 2>geo.time >/dev/null
   tqmc_s=$(sed -E 's/.*: ([0-9.]+) s wall.*/\1/' tqmc.time)
   geo_s=$(sed -E 's/.*: ([0-9.]+) s wall.*/\1/' geo.time)
   echo "$((k * k)) holes: tqmc $tqmc_s s, tqexport --geo $geo_s s" \
        "($(awk -v a="$geo_s" -v b="$tqmc_s" 'BEGIN { printf "%.2f", a / b }') times tqmc)")
done
