#!/usr/bin/env bash
# Runs tqg, tqsmo, tqmc, tqview and tqexport on the case in FOLDER (its data
# file and tq2d.env), in a fresh copy under WORK (default build/runs/<name>),
# and prints a one-line summary of each curve mesh and where its page is.
#   scripts/run_pipeline.sh FOLDER [WORK]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
folder=$(cd "$1" && pwd)
work=${2:-$here/build/runs/$(basename "$folder")}
bin=${TQ2D_BIN:-$here/build/bin}
rm -rf "$work"
mkdir -p "$work"
cp "$folder"/* "$work"/
cd "$work"
"$bin/tqg" > tqg.log
"$bin/tqsmo" > tqsmo.log
"$bin/tqmc" > tqmc.log
"$bin/tqview" > tqview.log
"$bin/tqexport" > tqexport.log
for mc in *.mc; do
  read -r points edges _ < <(sed -n 2p "$mc")
  echo "$(basename "$folder"): $work/$mc: $points points, $edges edges"
done
for page in *.html; do
  echo "$(basename "$folder"): open $work/$page (picture: $work/${page%.html}.svg)"
done
