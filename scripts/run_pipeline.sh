#!/usr/bin/env bash
# Runs tqg, tqsmo, tqmc, tqview and tqexport on the case in FOLDER (its data
# file and tq2d.env), in a fresh copy under WORK (default build/runs/<name>),
# and prints a one-line summary of each curve mesh and where its page is.
#   scripts/run_pipeline.sh FOLDER [WORK]
# WORK is emptied first, so it may be neither FOLDER, nor inside it, nor
# around it: the case's own files are never deleted or overwritten. The
# first program that fails stops the run; its error report is printed with
# the name of its log.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ] || [ ! -d "$1" ]; then
  echo "usage: scripts/run_pipeline.sh FOLDER [WORK]   (FOLDER holds x.0.0.data and tq2d.env)" >&2
  exit 1
fi
folder=$(cd "$1" && pwd -P)
work=$(realpath -m "${2:-$here/build/runs/$(basename "$folder")}")
case "$work/" in
  "$folder/"*)
    echo "run_pipeline: the work folder $work is the case folder or inside it; choose another" >&2
    exit 1 ;;
esac
case "$folder/" in
  "$work/"*)
    echo "run_pipeline: the work folder $work holds the case folder $folder; choose another" >&2
    exit 1 ;;
esac
bin=${TQ2D_BIN:-$here/build/bin}
rm -rf "$work"
mkdir -p "$work"
cp "$folder"/* "$work"/
cd "$work"
for program in tqg tqsmo tqmc tqview tqexport; do
  if ! "$bin/$program" > "$program.log"; then
    echo "$(basename "$folder"): $program failed; its log is $work/$program.log:" >&2
    sed -n '/!!!!!!!! ERROR !!!!!!!! (begin)/,/!!!!!!!! ERROR !!!!!!!! (end)/p' "$program.log" >&2
    exit 1
  fi
done
for mc in *.mc; do
  read -r kind < <(sed -n 1p "$mc")
  read -r nodes edges _ < <(sed -n 2p "$mc")
  read -r _ _ _ inside curves < <(sed -n '/^supplement/{n;p;q}' "$mc")
  echo "$(basename "$folder"): $work/$mc: $nodes nodes, $((inside + curves)) segments," \
       "$edges element edges ($kind)"
done
for page in *.html; do
  echo "$(basename "$folder"): open $work/$page (picture: $work/${page%.html}.svg)"
done
