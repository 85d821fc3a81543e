#!/usr/bin/env bash
# Builds TQ2D, runs the whole test suite, then the pipeline on every example
# with the programs' warnings and tqview's problem counts; ends with 2 when
# tqview --check found problems in an example's curve mesh.
#   scripts/test.sh              plain build in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UBSan build in build-sanitize/
set -euo pipefail
cd "$(dirname "$0")/.."
say() { echo "test.sh: $*"; }
say "checking what the machine lacks to build and test (scripts/install_deps.sh)"
bash scripts/install_deps.sh
dir=build
# the benchmark tools are built with the plain suite, so that none can rot
opts=(-DCMAKE_BUILD_TYPE=Release -DTQ_BUILD_TESTS=ON -DTQ_BUILD_BENCH=ON)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-sanitize
  opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQ_SANITIZE=ON -DTQ_BUILD_TESTS=ON)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
say "configuring $dir/ (cmake)"
cmake -S . -B "$dir" "${opts[@]}"
say "building everything in $dir/ (the first build takes several minutes on two cores)"
cmake --build "$dir" -j2
say "running the test suite (ctest)"
ctest --test-dir "$dir" --output-on-failure -j2
say "running the pipeline on each example"
TQ2D_BIN=$PWD/$dir/bin TQ2D_RUNS=$dir/runs bash scripts/run_example.sh
