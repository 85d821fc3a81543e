#!/usr/bin/env bash
# Runs tqg, tqsmo, tqmc, tqview --check and tqexport on the case in FOLDER
# (its data file and tq2d.env), in a fresh copy under WORK (default
# build/runs/<name>), and prints every Warning: line of the programs, a
# one-line summary of each curve mesh with tqview's problem count, and
# where its page is.
#   scripts/run_pipeline.sh FOLDER [WORK]
# WORK is emptied first, so it may be neither FOLDER, nor inside it, nor
# around it: the case's own files are never deleted or overwritten. The
# first program that fails stops the run; its error report is printed with
# the name of its log. Exit code: 0, 1 when a program failed, 2 when
# tqview --check found problems in the curve mesh (the summary says how
# many; the page lists them).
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
name=$(basename "$folder")
problems=0
for program in tqg tqsmo tqmc tqview tqexport; do
  args=()
  [ "$program" = tqview ] && args=(--check)
  code=0
  "$bin/$program" "${args[@]}" > "$program.log" || code=$?
  # every warning of the run, whatever the verbosity
  grep '^Warning:' "$program.log" | sed "s|^|$name: $program: |" || true
  if [ "$program" = tqview ] && [ "$code" = 2 ]; then
    problems=1  # the summary below gives the count
  elif [ "$code" != 0 ]; then
    echo "$name: $program failed; its log is $work/$program.log:" >&2
    sed -n '/!!!!!!!! ERROR !!!!!!!! (begin)/,/!!!!!!!! ERROR !!!!!!!! (end)/p' "$program.log" >&2
    exit 1
  fi
done
found=$(sed -n 's/^problems: \([0-9]*\)$/\1/p' tqview.log | head -1)
said="${found:-?} problems"
[ "$found" = 1 ] && said="1 problem"
for mc in *.mc; do
  read -r kind < <(sed -n 1p "$mc")
  read -r nodes edges _ < <(sed -n 2p "$mc")
  read -r _ _ _ inside curves < <(sed -n '/^supplement/{n;p;q}' "$mc")
  echo "$name: $work/$mc: $nodes nodes, $((inside + curves)) segments," \
       "$edges element edges ($kind), tqview: $said"
done
for page in *.html; do
  echo "$name: open $work/$page (picture: $work/${page%.html}.svg)"
done
if [ "$problems" = 1 ]; then
  echo "$name: tqview --check found $said in the curve mesh; the page lists them, and" \
       "$work/tqview.log" >&2
  exit 2
fi
