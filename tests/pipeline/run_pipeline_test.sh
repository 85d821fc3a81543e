#!/usr/bin/env bash
# scripts/run_pipeline.sh never deletes or overwrites its input, stops at the
# first program that fails with its report, and sums up each curve mesh.
#   run_pipeline_test.sh BIN_DIR SOURCE_DIR WORK_DIR
set -u
bin=$1 src=$2 work=$3
rm -rf "$work" && mkdir -p "$work/case"
cp "$src/examples/square_with_hole/"* "$work/case/"
before=$(cd "$work/case" && ls -l && cat ./*)
fail() { echo "FAILED: $*"; exit 1; }
export TQ2D_BIN=$bin
for target in "$work/case" "$work/case/out" "$work"; do
  if bash "$src/scripts/run_pipeline.sh" "$work/case" "$target" > /dev/null 2> "$work/err"; then
    fail "a work folder $target was accepted"
  fi
  grep -q "choose another" "$work/err" || fail "no reason given for $target"
done
[ "$before" = "$(cd "$work/case" && ls -l && cat ./*)" ] || fail "the case folder changed"

out=$(bash "$src/scripts/run_pipeline.sh" "$work/case" "$work/run") || fail "the good case failed"
# the summary gives the counts of the MC the run wrote: its header's nodes
# and element edges, and (p1) as many segments as edge lines
mc=$work/run/x.0.0.mc
[ -s "$mc" ] || fail "no curve mesh $mc"
read -r nodes edges _ < <(sed -n 2p "$mc")
edge_lines=$(awk 'NF == 0 { blank++; next } blank == 2 && $1 == 1 { n++ } END { print n + 0 }' \
  "$mc")
[ "$edge_lines" -gt 0 ] && [ "$edge_lines" = "$edges" ] ||
  fail "the MC lists $edge_lines edges, its header $edges"
summary="x.0.0.mc: $nodes nodes, $edges segments, $edges element edges (p1), tqview: 0 problems"
echo "$out" | grep -qF "$summary" || fail "no summary of $nodes nodes and $edges edges: $out"

mkdir -p "$work/bad" && printf '1 0 0\nA 1e5 0. ;\n' > "$work/bad/x.0.0.data"
if bash "$src/scripts/run_pipeline.sh" "$work/bad" "$work/badrun" > /dev/null 2> "$work/err"; then
  fail "a failing case ran through"
fi
grep -q "tqg failed; its log is $work/badrun/tqg.log" "$work/err" || fail "no log name: $(cat "$work/err")"
grep -q "read error on line: A 1e5 0." "$work/err" || fail "no error report"
[ ! -e "$work/badrun/tqsmo.log" ] || fail "tqsmo ran after tqg failed"
# a case whose curve mesh keeps crossings: the programs' warnings are shown,
# the summary counts tqview's problems and the exit code is 2
mkdir -p "$work/crossing"
cp "$src/examples/close_curves_welldef/"* "$work/crossing/"
echo "welldef 0" >> "$work/crossing/tq2d.env"
code=0
out=$(bash "$src/scripts/run_pipeline.sh" "$work/crossing" "$work/crossrun" 2> "$work/err") ||
  code=$?
[ "$code" = 2 ] || fail "tqview's problems end with $code, not 2"
echo "$out" | grep -q "^crossing: tqmc: Warning: the curve mesh (welldef 0: no repair asked): 2 pairs" ||
  fail "tqmc's warning is not shown: $out"
problems=$(sed -n 's/^problems: //p' "$work/crossrun/tqview.log")
[ "${problems:-0}" -gt 0 ] || fail "tqview found no problem"
echo "$out" | grep -q "element edges (p1), tqview: $problems problems$" ||
  fail "the summary does not count $problems problems: $out"
grep -q "tqview --check found $problems problems" "$work/err" || fail "no word of the problems"
[ -s "$work/crossrun/x.0.0.geo" ] || fail "tqexport did not run after the problems"
echo "run_pipeline.sh checked"
