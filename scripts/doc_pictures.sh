#!/usr/bin/env bash
# Redraws the pictures of the docs and of the examples with tqview's SVG:
#   docs/images/<example>.svg        each case of docs/examples/
#   examples/<example>/picture.svg   each case of examples/
#   docs/images/<setting>_<value>.svg the settings shown side by side
# Run it after a change that moves nodes; it builds the programs first.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 >/dev/null
bin=$here/build/bin
work=$here/build/pictures
rm -rf "$work"
mkdir -p "$work"

# draw FOLDER OUT [keyword=value ...]: the pipeline on a copy of FOLDER,
# tqmc with the settings given, then tqview's picture into OUT
draw() {
  local folder=$1 out=$2
  shift 2
  local run
  run="$work/$(basename "$out" .svg)"
  mkdir -p "$run"
  cp "$folder"/* "$run"/
  (cd "$run" && "$bin/tqg" >/dev/null && "$bin/tqsmo" >/dev/null && "$bin/tqmc" "$@" >/dev/null &&
     "$bin/tqview" "$@" >/dev/null)
  cp "$run"/x.0.*.svg "$out"
  echo "$out"
}

for folder in docs/examples/*/; do
  name=$(basename "$folder")
  case $name in adaptation | adaptation_field | size_laws | circle_curvature) continue ;; esac  # drawn below
  draw "$folder" "docs/images/$name.svg"
done
for folder in examples/*/; do
  draw "$folder" "${folder}picture.svg"
done
for law in 0 1 2 3; do
  draw docs/examples/size_laws "docs/images/metric_interpol_$law.svg" metric_interpol=$law
done
for angle in 4 8 16; do
  draw docs/examples/circle_curvature "docs/images/angle_geom_$angle.svg" angle_geom=$angle
done
for passes in 0 5; do
  draw examples/close_curves_welldef "docs/images/welldef_$passes.svg" welldef=$passes
done
# the two iterations of the adaptation example
run=$work/adaptation
mkdir -p "$run"
cp docs/examples/adaptation/* "$run"/
(cd "$run" && TQ2D_BIN=$bin sh run.sh >/dev/null && "$bin/tqview" >/dev/null &&
   "$bin/tqview" adapt=1 >/dev/null)
cp "$run/x.0.0.svg" docs/images/adaptation_0.svg
cp "$run/x.0.1.svg" docs/images/adaptation_1.svg
echo docs/images/adaptation_0.svg docs/images/adaptation_1.svg
# the turns of the field-driven loop
run=$work/adaptation_field
mkdir -p "$run"
cp docs/examples/adaptation_field/* "$run"/
(cd "$run" && TQ2D_BIN=$bin sh run.sh >/dev/null &&
   for n in 0 1 2 3; do "$bin/tqview" adapt=$n >/dev/null; done)
for n in 0 1 2 3; do
  cp "$run/x.0.$n.svg" "docs/images/adaptation_field_$n.svg"
  echo "docs/images/adaptation_field_$n.svg"
done
