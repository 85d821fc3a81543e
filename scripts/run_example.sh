#!/usr/bin/env bash
# Builds TQ2D and runs the programs on the example in examples/square/,
# in a fresh folder under build/example-run/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target tqg tqmc
run=build/example-run
rm -rf "$run"
mkdir -p "$run"
cp examples/square/* "$run"/
cd "$run"
../bin/tqg
../bin/tqmc
echo "files of the run are in $(pwd):"
ls -l
