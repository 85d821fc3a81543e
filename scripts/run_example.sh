#!/usr/bin/env bash
# Builds TQ2D and runs the programs on the example in examples/square/, in a
# fresh folder build/example-run/, then prints a summary of the curve mesh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target tqg tqmc
run=build/example-run
rm -rf "$run"
mkdir -p "$run"
cp examples/square/x.0.0.* examples/square/tq2d.env "$run"/
cd "$run"
../bin/tqg
../bin/tqmc
echo
echo "files of the run are in $(pwd):"
ls
for mc in *.mc; do
  read -r _ < "$mc"
  counts=$(sed -n 2p "$mc")
  set -- $counts
  echo "$mc: $1 points, $2 edges"
done
