#!/usr/bin/env bash
# Each program against its floor (bench/floor.cpp: its inputs mapped and
# their numbers parsed, its outputs' numbers formatted by the suite's own
# formatter and written in 1 MiB pieces, nothing else) on the cases B_K:
# K circles of 16 points (bench/make_data --circles), 128 SMO nodes and 100
# edges a circle, so 100 K points in the curve mesh.
#
#   bench/floors.sh [K...]      defaults: 100 1000 10000 (10^4, 10^5, 10^6 points)
#
# For each case and program: the median wall time of the program and of its
# floor over RUNS (default 9) pairs run one after the other, in alternating
# order, and the median of the ratios of the pairs, in wall time and in
# processor time (user and system, steadier on a loaded machine); the
# program's peak memory; at K = 1000 the ratio of the instructions (callgrind). Then
# tqview and tqexport against tqmc (RUNS rounds of the three, interleaved),
# and Gmsh's "-1" on the same curves with the same sizes (x.geo), plain and
# tuned, against tqmc.
# Environment: RUNS, CALLGRIND_AT (the K whose instructions are counted,
# 1000), PROGRAMS (those measured, all five by default), GMSH=0 to leave
# Gmsh out, GMSH_RUNS (3), BUILD (a build folder with the tools
# built: no build here), PROGRAMS_BIN (the programs of another build).
set -euo pipefail
cd "$(dirname "$0")/.."
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(100 1000 10000)
runs=${RUNS:-9}
callgrind_at=${CALLGRIND_AT:-1000}
build=${BUILD:-build-bench}
if [ -z "${BUILD:-}" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTQ_BUILD_TESTS=OFF -DTQ_BUILD_BENCH=ON \
    >/dev/null
  cmake --build "$build" -j2 --target tqg tqsmo tqmc tqview tqexport make_data floor timed_run \
    >/dev/null
fi
bin=$(cd "$build/bin" && pwd)
pbin=$(cd "${PROGRAMS_BIN:-$bin}" && pwd)  # the programs measured (other builds: before and after)
p=x.0.0
# program: its inputs, its outputs (the names file that tqg writes is read by
# every later program, for the names its messages and groups give)
declare -A inputs=([tqg]="$p.data" [tqsmo]="$p.g $p.names" [tqmc]="$p.g $p.names $p.smo $p.hg"
                   [tqview]="$p.g $p.names $p.hg $p.smo $p.mc $p.hc"
                   [tqexport]="$p.mc $p.hc $p.g $p.names")
declare -A outputs=([tqg]="$p.g $p.hg $p.names" [tqsmo]="$p.smo" [tqmc]="$p.mc $p.hc"
                    [tqview]="$p.html $p.svg" [tqexport]="$p.msh $p.v2.msh $p.vtu $p.geo")
read -r -a programs <<< "${PROGRAMS:-tqg tqsmo tqmc tqview tqexport}"

wall() { sed -E 's/.*: ([0-9.]+) s wall.*/\1/' "$1"; }
peak() { sed -E 's/.*peak memory ([0-9.]+) MiB.*/\1/' "$1"; }
cpu() { sed -E 's/.* ([0-9.]+) s user, ([0-9.]+) s system.*/\1 \2/' "$1" | awk '{ print $1 + $2 }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
instructions() {  # the instructions a command runs (callgrind)
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -nE 's/.*Collected : ([0-9]+).*/\1/p'
}

printf "%-8s %-9s %9s %9s %7s %7s %7s %9s\n" case program wall_s floor_s ratio cpu instr peak_MiB
for k in "${cases[@]}"; do
  dir=$build/cases/B_$k
  rm -rf "$dir" && mkdir -p "$dir"
  cd "$dir"
  "$bin/make_data" --circles "$k" --geo >/dev/null
  printf "hmin 1e-6\n" > tq2d.env  # the sizes of the case, not 0.002 times the domain's diagonal
  for prog in tqg tqsmo tqmc tqview tqexport; do "$pbin/$prog" >/dev/null; done
  declare -A prog_wall=()
  for prog in "${programs[@]}"; do
    # shellcheck disable=SC2086
    "$bin/floor" plan "floor.$prog" ${outputs[$prog]} >/dev/null
    : > walls && : > floors && : > ratios && : > peaks && : > cpus
    for ((r = 0; r < runs; ++r)); do
      for side in $((r % 2)) $((1 - r % 2)); do
        if [ "$side" = 0 ]; then
          "$bin/timed_run" "$pbin/$prog" >/dev/null 2>prog.time
        else
          # shellcheck disable=SC2086
          "$bin/timed_run" "$bin/floor" run "floor.$prog" ${inputs[$prog]} >/dev/null 2>floor.time
        fi
      done
      wall prog.time >> walls
      wall floor.time >> floors
      peak prog.time >> peaks
      awk -v a="$(wall prog.time)" -v b="$(wall floor.time)" 'BEGIN { print a / b }' >> ratios
      awk -v a="$(cpu prog.time)" -v b="$(cpu floor.time)" 'BEGIN { print (b > 0 ? a / b : 0) }' >> cpus
    done
    instr=-
    if [ "$k" = "$callgrind_at" ] && command -v valgrind >/dev/null; then
      # shellcheck disable=SC2086
      instr=$(awk -v a="$(instructions "$pbin/$prog")" \
                  -v b="$(instructions "$bin/floor" run "floor.$prog" ${inputs[$prog]})" \
                  'BEGIN { printf "%.2f", a / b }')
    fi
    prog_wall[$prog]=$(median < walls)
    printf "%-8s %-9s %9.3f %9.3f %7.2f %7.2f %7s %9.1f\n" "B_$k" "$prog" "${prog_wall[$prog]}" \
      "$(median < floors)" "$(median < ratios)" "$(median < cpus)" "$instr" "$(median < peaks)"
  done
  # tqview and tqexport against tqmc, interleaved: RUNS rounds of the three
  # (of those measured), forward and backward in turn and turned by one
  # every second round, so that each follows each as often (six rounds for
  # three programs), each ratio the median of the rounds' ratios (each
  # program beside tqmc, not beside its floor, whose writing would weigh on
  # the next run's)
  against=()
  for prog in tqview tqexport; do
    if [ -n "${prog_wall[$prog]:-}" ] && [ -n "${prog_wall[tqmc]:-}" ]; then against+=("$prog"); fi
  done
  if [ ${#against[@]} -gt 0 ]; then
    : > rounds
    for ((r = 0; r < runs; ++r)); do
      three=(tqmc)
      for ((j = 0; j < ${#against[@]}; ++j)); do
        if ((r % 2)); then three+=("${against[${#against[@]} - 1 - j]}"); else three+=("${against[$j]}"); fi
      done
      turn=$((r / 2 % ${#three[@]}))
      order=("${three[@]:$turn}" "${three[@]:0:$turn}")
      for prog in "${order[@]}"; do "$bin/timed_run" "$pbin/$prog" >/dev/null 2>"$prog.time"; done
      line=""
      for prog in "${against[@]}"; do
        line+="$(awk -v a="$(wall "$prog.time")" -v b="$(wall tqmc.time)" 'BEGIN { print a / b }') "
      done
      echo "$line" >> rounds
    done
    for ((i = 0; i < ${#against[@]}; ++i)); do
      printf "%-8s %-9s %s x tqmc (median of %d interleaved rounds)\n" "B_$k" "${against[$i]}" \
        "$(awk -v c=$((i + 1)) '{ print $c }' rounds | median | awk '{ printf "%.2f", $1 }')" "$runs"
    done
  fi
  if [ "${GMSH:-1}" != 0 ] && [ -n "${prog_wall[tqmc]:-}" ] && command -v gmsh >/dev/null; then
    # tuned: the sizes integrated along a curve to 1e-3 rather than 1e-9 (the
    # same nodes here), no check of the model's coherence, binary output,
    # one thread
    tuned=(-bin -nt 1 -setnumber Mesh.LcIntegrationPrecision 1e-3 -setnumber Geometry.AutoCoherence 0)
    for mode in plain tuned; do
      : > gwalls && : > gpeaks
      for ((r = 0; r < ${GMSH_RUNS:-3}; ++r)); do
        if [ "$mode" = plain ]; then
          "$bin/timed_run" gmsh x.geo -1 -o gmsh.msh -v 1 >/dev/null 2>gmsh.time
        else
          "$bin/timed_run" gmsh x.geo -1 "${tuned[@]}" -o gmsh.msh -v 1 >/dev/null 2>gmsh.time
        fi
        wall gmsh.time >> gwalls
        peak gmsh.time >> gpeaks
      done
      gw=$(median < gwalls)
      gp=$(median < gpeaks)
      printf "%-8s gmsh-%-4s %9.3f s, %.1f MiB: %s x tqmc's time\n" "B_$k" "$mode" "$gw" "$gp" \
        "$(awk -v a="$gw" -v b="${prog_wall[tqmc]}" 'BEGIN { printf "%.1f", a / b }')"
    done
  fi
  rm -f ./*.floor
  cd - >/dev/null
done
