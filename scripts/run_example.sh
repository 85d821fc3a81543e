#!/usr/bin/env bash
# Builds TQ2D and runs the whole pipeline (tqg, tqsmo, tqmc, then tqview and
# tqexport) on every example of examples/, each in a fresh folder under
# build/runs/, printing every warning of the programs, a one-line summary
# of each curve mesh with tqview's problem count and where to open its page.
# Exit code: 0; 1 when a program failed; 2 when tqview --check found
# problems in a curve mesh.
#   scripts/run_example.sh
# With TQ2D_BIN set, the programs there are run and nothing is built (the
# test command does so); TQ2D_RUNS names the folder of the runs.
set -euo pipefail
cd "$(dirname "$0")/.."
say() { echo "run_example: $*"; }
if [ -z "${TQ2D_BIN:-}" ]; then
  say "checking what the machine lacks to build (scripts/install_deps.sh build)"
  bash scripts/install_deps.sh build
  say "configuring build/ (cmake)"
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  say "building tqg tqsmo tqmc tqview tqexport in build/ (the first build takes a few minutes" \
      "on two cores)"
  cmake --build build -j2 --target tqg tqsmo tqmc tqview tqexport >/dev/null
  export TQ2D_BIN=$PWD/build/bin
fi
runs=${TQ2D_RUNS:-build/runs}
say "running tqg, tqsmo, tqmc, tqview --check and tqexport on each example of examples/"
failed=() problems=()
for example in examples/*/; do
  name=$(basename "$example")
  code=0
  bash scripts/run_pipeline.sh "$example" "$runs/$name" || code=$?
  case $code in
    0) ;;
    2) problems+=("$name") ;;
    *) failed+=("$name") ;;
  esac
done
echo "logs of each run: $runs/<example>/{tqg,tqsmo,tqmc,tqview,tqexport}.log"
echo "exports of each run: $runs/<example>/x.0.0.{msh,v2.msh,vtu,geo}"
echo "open a page in any browser, for example: xdg-open $runs/naca0012/x.0.0.html"
geo=$runs/square_with_hole/x.0.0.geo
if command -v gmsh >/dev/null 2>&1; then
  echo "mesh an example in 2-D with Gmsh: gmsh -2 $geo -o ${geo%.geo}.triangles.msh" \
       "(then gmsh ${geo%.geo}.triangles.msh to look at it)"
else
  echo "to mesh an example in 2-D, install Gmsh (bash scripts/install_deps.sh test) and run:" \
       "gmsh -2 $geo -o ${geo%.geo}.triangles.msh"
fi
if [ ${#failed[@]} -gt 0 ]; then
  say "a program failed on: ${failed[*]}" >&2
  exit 1
fi
if [ ${#problems[@]} -gt 0 ]; then
  say "tqview --check found problems in the curve mesh of: ${problems[*]}" >&2
  exit 2
fi
