#!/usr/bin/env bash
# Builds TQ2D and runs the whole pipeline (tqg, tqsmo, tqmc) on every
# example of examples/, each in a fresh folder under build/runs/, printing
# where the files are and a one-line summary of each curve mesh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target tqg tqsmo tqmc >/dev/null
for example in examples/*/; do
  bash scripts/run_pipeline.sh "$example"
done
echo "logs of each run: build/runs/<example>/{tqg,tqsmo,tqmc}.log"
