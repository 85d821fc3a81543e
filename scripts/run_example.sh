#!/usr/bin/env bash
# Builds TQ2D and runs the whole pipeline (tqg, tqsmo, tqmc, then tqview and
# tqexport) on every example of examples/, each in a fresh folder under
# build/runs/, printing where the files are, a one-line summary of each
# curve mesh and where to open its page.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target tqg tqsmo tqmc tqview tqexport >/dev/null
for example in examples/*/; do
  bash scripts/run_pipeline.sh "$example"
done
echo "logs of each run: build/runs/<example>/{tqg,tqsmo,tqmc,tqview,tqexport}.log"
echo "exports of each run: build/runs/<example>/x.0.0.{msh,v2.msh,vtu,geo}"
echo "open a page in any browser, for example: xdg-open build/runs/naca0012/x.0.0.html"
