#!/usr/bin/env bash
# Times the repair passes against the discretization, for several sizes.
#   bench/repairs.sh [UNITS...]     defaults: 10000 100000 1000000
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTQ_BUILD_TESTS=OFF -DTQ_BUILD_BENCH=ON >/dev/null
cmake --build build-bench -j2 --target repair_bench >/dev/null
[ $# -gt 0 ] || set -- 10000 100000 1000000
for units in "$@"; do build-bench/bin/repair_bench "$units"; done
