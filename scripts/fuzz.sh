#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each one after the
# other for SECONDS (default 60) on its corpus.
#   scripts/fuzz.sh [SECONDS] [TARGET ...]
# The corpora grow in build-fuzz/corpus/<target>/, seeded from the examples
# and the test data. A failing input is left as build-fuzz/crash-* (and the
# like); add it to fuzz/regressions/<target>/ once it is mended, so that the
# test suite replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(settings data_file g_file h_file mc_file msh_file run real_text)

bash scripts/install_deps.sh
dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQ_FUZZ=ON \
  -DTQ_BUILD_TESTS=OFF >/dev/null
cmake --build "$dir" -j2

# Seeds: the suite's own files of each kind, and the inputs that once broke
# a target. The whole-run target's inputs start with a byte that picks the
# program, the file and the example (see fuzz/run.cpp).
seed() {  # seed TARGET [PREFIX_BYTE] FILE...
  local target=$1 prefix=$2
  shift 2
  local out="$dir/corpus/$target"
  mkdir -p "$out"
  for f in "$@"; do
    [ -f "$f" ] || continue
    local name
    name="$(echo "$prefix$f" | md5sum | cut -c1-16)"
    if [ -n "$prefix" ]; then
      { printf "\\x$prefix"; cat "$f"; } > "$out/$name"
    else
      cp "$f" "$out/$name"
    fi
  done
}
runs=tests/data/runs
shopt -s nullglob
seed settings "" examples/*/tq2d.env $runs/*/*/tq2d.env
seed data_file "" examples/*/*.data $runs/*/*/*.data
seed g_file "" tests/data/formats/*.g $runs/*/*/expected/*.g
seed h_file "" tests/data/formats/*.h* $runs/*/*/expected/*.h*
seed mc_file "" tests/data/formats/*.mc $runs/*/*/expected/*.smo $runs/*/*/expected/*.mc
seed msh_file "" fuzz/regressions/msh_file/*
seed real_text "" fuzz/regressions/real_text/*
for example in 0 1; do  # square_with_hole, anisotropic_arcs
  folder=$([ $example = 0 ] && echo square_with_hole || echo anisotropic_arcs)
  expected=$runs/pipeline/example_$folder/expected
  base=$((example * 6))
  seed run "$(printf %02x $((base + 0)))" examples/$folder/x.0.0.data
  seed run "$(printf %02x $((base + 1)))" $expected/x.0.0.g
  seed run "$(printf %02x $((base + 2)))" $expected/x.0.0.g
  seed run "$(printf %02x $((base + 3)))" $expected/x.0.0.smo
  seed run "$(printf %02x $((base + 4)))" $expected/x.0.0.hg
  for program in 0 1 2; do
    seed run "$(printf %02x $((base + 5 + program * 12)))" examples/$folder/tq2d.env
  done
done

dictionary() {  # the words of a target's inputs
  case $1 in
    settings) cat fuzz/dict/settings.dict ;;
    data_file) cat fuzz/dict/data_file.dict ;;
    g_file | h_file) cat fuzz/dict/numbers.dict ;;
    mc_file) cat fuzz/dict/numbers.dict fuzz/dict/mc_words.dict ;;
    msh_file) cat fuzz/dict/numbers.dict fuzz/dict/msh_words.dict ;;
    run) cat fuzz/dict/*.dict ;;
    real_text) cat fuzz/dict/numbers.dict ;;
  esac
}

status=0
for target in "${targets[@]}"; do
  corpus="$dir/corpus/$target"
  mkdir -p "$corpus"
  dictionary "$target" > "$dir/$target.dict"
  echo "== fuzz_$target for ${seconds}s"
  log="$dir/fuzz_$target.log"
  if ! (cd "$dir" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "bin/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
        -max_len=65536 -print_final_stats=1 -dict="$target.dict" \
        "corpus/$target" "../fuzz/regressions/$target") > "$log" 2>&1; then
    echo "fuzz_$target FAILED; see $log"
    grep -E "ERROR|invariant|SUMMARY|Test unit written" "$log" | head -20 || true
    status=1
  fi
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb|^#[0-9]+.*DONE" "$log" | tr '\n' ' ' || true
  echo
done
exit $status
