#!/usr/bin/env bash
# The whole pipeline (tqg, tqsmo, tqmc) on generated data files of POINTS
# named points: wall time and peak memory of each program, and the ratio to
# its floor (bench/floor.cpp: its inputs mapped and their numbers parsed,
# its outputs' numbers formatted and written in 1 MiB pieces), each the best
# of three runs.
#   bench/pipeline.sh [POINTS...]    defaults: 10000 100000 1000000
# Then the readers' time per byte for each form of real (bench/reals.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTQ_BUILD_TESTS=OFF -DTQ_BUILD_BENCH=ON >/dev/null
cmake --build build-bench -j2 --target tqg tqsmo tqmc make_data floor timed_run reals \
  >/dev/null
bin=$(pwd)/build-bench/bin
wall() { sed -E 's/.*: ([0-9.]+) s wall.*/\1/' "$1"; }
peak() { sed -E 's/.*peak memory ([0-9.]+) MiB.*/\1/' "$1"; }
# best FILE COMMAND...: runs COMMAND three times, keeps in FILE the timing
# line (on standard error) of the fastest run
best() {
  local file=$1
  shift
  rm -f "$file"
  for _ in 1 2 3; do
    sync  # each run starts with no writes of the last one pending
    "$@" 2> "$file.run"
    if [ ! -f "$file" ] || awk -v a="$(wall "$file.run")" -v b="$(wall "$file")" \
        'BEGIN { exit !(a < b) }'; then
      mv "$file.run" "$file"
    fi
  done
  rm -f "$file.run"
}
printf "%-9s %-6s %9s %9s %9s %7s\n" points program wall_s floor_s peak_MiB ratio
for n in "${sizes[@]}"; do
  dir=build-bench/cases/pipeline-$n
  rm -rf "$dir" && mkdir -p "$dir" && cd "$dir"
  "$bin/make_data" --points "$n" > /dev/null
  printf "hmin 1e-6\n" > tq2d.env
  for step in "tqg:x.0.0.data:x.0.0.g x.0.0.hg" "tqsmo:x.0.0.g:x.0.0.smo" \
              "tqmc:x.0.0.g x.0.0.smo x.0.0.hg:x.0.0.mc x.0.0.hc"; do
    IFS=: read -r program inputs outputs <<< "$step"
    # the best of three runs of the program and of its floor
    best "$program.time" "$bin/timed_run" "$bin/$program" > "$program.log"
    # shellcheck disable=SC2086
    "$bin/floor" plan "floor.$program" $outputs > /dev/null
    # shellcheck disable=SC2086
    best floor.time "$bin/timed_run" "$bin/floor" run "floor.$program" $inputs > /dev/null
    printf "%-9s %-6s %9.3f %9.3f %9.1f %7.2f\n" "$n" "$program" "$(wall "$program.time")" \
           "$(wall floor.time)" "$(peak "$program.time")" \
           "$(awk -v a="$(wall "$program.time")" -v b="$(wall floor.time)" 'BEGIN { print a / b }')"
  done
  cd - > /dev/null
done
# the readers' time per byte for each form of real
(cd build-bench && bin/reals)
