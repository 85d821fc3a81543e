#!/usr/bin/env bash
# Kills programs of the suite with SIGKILL at random moments and checks what
# each kill leaves: the outputs of the killed run are all as they were before
# it or all as an uninterrupted run makes them, and a reader refuses any pair
# that is neither. Needs a plain build (bash scripts/test.sh, or cmake with
# -DTQ_BUILD_BENCH=ON for make_data).
#
#   bash scripts/kill_campaign.sh [RUNS [POINTS]]     defaults 40 100000
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-40}
points=${2:-100000}
bin=$PWD/build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

outputs_of() {
  case $1 in
    tqg) echo "x.0.0.g x.0.0.hg" ;;
    tqsmo) echo "x.0.0.smo" ;;
    tqmc) echo "x.0.0.mc x.0.0.hc" ;;
    tqview) echo "x.0.0.html x.0.0.svg" ;;
    tqexport) echo "x.0.0.msh x.0.0.v2.msh x.0.0.vtu x.0.0.geo" ;;
  esac
}
# The settings of a run: two variants for each program, so that a run's
# outputs differ from the last ones.
args_of() {
  case $1:$2 in
    tqmc:0) echo "hmax=0.002" ;;
    tqmc:1) echo "hmax=0.003" ;;
    tqview:1) echo "metric_interpol=1" ;;
    *) echo "" ;;
  esac
}
# The program that reads a pair of the outputs, and the pair.
reader_of() {
  case $1 in
    tqg) echo "tqmc" ;;
    tqmc) echo "tqexport" ;;
    *) echo "" ;;
  esac
}

mkdir a b
(cd a && "$bin/make_data" --points "$points" --per-spline 20 >/dev/null)
(cd b && "$bin/make_data" --points "$points" --per-spline 25 >/dev/null)
mkdir run
cp a/x.0.0.data run/
cd run
for p in tqg tqsmo tqmc tqview tqexport; do "$bin/$p" >/dev/null; done

declare -A last=()
killed=0 same=0 before=0 after=0 mixed=0 refused=0 cleaned=0 finished=0
for i in $(seq 1 "$runs"); do
  programs=(tqg tqsmo tqmc tqview tqexport)
  p=${programs[RANDOM % 5]}
  variant=$((1 - ${last[$p]:-0}))  # the other variant than this program's last run
  last[$p]=$variant
  [ "$p" = tqg ] && cp "../$([ $variant = 0 ] && echo a || echo b)/x.0.0.data" .
  args=$(args_of "$p" "$variant")
  # what an uninterrupted run makes, in a copy
  rm -rf ../reference && mkdir ../reference && cp -p ./x.0.0.* ../reference/
  t0=$(date +%s%N)
  (cd ../reference && "$bin/$p" $args >/dev/null) || true
  length=$((($(date +%s%N) - t0) / 1000))  # microseconds
  declare -A old=() new=()
  for f in $(outputs_of "$p"); do
    old[$f]=$(md5sum < "$f")
    new[$f]=$(md5sum < "../reference/$f")
  done
  "$bin/$p" $args > ../log 2>&1 &
  pid=$!
  # a moment within the run's usual length (the reference run's), every
  # other run in its last fifth, where the outputs take their names
  pause=$(((RANDOM * 32768 + RANDOM) % (length + length / 10 + 1)))
  [ $((i % 2)) = 0 ] && pause=$((length * 4 / 5 + pause / 4))
  sleep "$((pause / 1000000)).$(printf '%06d' $((pause % 1000000)))"
  if kill -9 "$pid" 2>/dev/null; then killed=$((killed + 1)); else finished=$((finished + 1)); fi
  wait "$pid" 2>/dev/null || true
  grep -q "which no longer runs" ../log && cleaned=$((cleaned + 1))
  all_old=1 all_new=1
  for f in $(outputs_of "$p"); do
    now=$(md5sum < "$f")
    [ "$now" = "${old[$f]}" ] || all_old=0
    [ "$now" = "${new[$f]}" ] || all_new=0
  done
  if [ $all_old = 1 ] && [ $all_new = 1 ]; then
    same=$((same + 1))
    set_left=same
  elif [ $all_old = 1 ]; then
    before=$((before + 1))
    set_left=old
  elif [ $all_new = 1 ]; then
    set_left=new
    after=$((after + 1))
  else
    mixed=$((mixed + 1))
    set_left=mixed
    echo "run $i: $p left a mixed set"
    reader=$(reader_of "$p")
    if [ -n "$reader" ] && ! "$bin/$reader" >/dev/null 2>&1; then refused=$((refused + 1)); fi
    "$bin/$p" $args >/dev/null  # the next runs start from a whole set
  fi
  unset old new
  echo "run $i: $p $args: $set_left set after $((pause / 1000)) of $((length / 1000)) ms"
done
temporaries=$(ls -A | grep -c '^\.tq-.*\.tmp$' || true)
echo "runs $runs: killed $killed, finished before the kill $finished"
echo "old set $before, new set $after, both the same $same, mixed $mixed (refused by their reader: $refused)"
echo "runs that removed a dead run's temporaries $cleaned; temporaries left now $temporaries"
[ $mixed = 0 ]
