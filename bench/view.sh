#!/usr/bin/env bash
# Times tqview and tqexport against tqmc on a large synthetic case, gives the
# sizes of the page, the picture and the exports, and how long a headless
# Chromium takes to open the page and draw it; then tqview and tqexport
# against tqmc on N circular holes with a point beside each (N about 4,000,
# 8,000, 16,000), the median ratio of RUNS rounds (default 9).
#   bench/view.sh [CURVES [SAMPLES [EDGES]]]    defaults: 10000 200 100
set -euo pipefail
cd "$(dirname "$0")/.."
curves=${1:-10000}
samples=${2:-200}
edges=${3:-100}
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTQ_BUILD_TESTS=OFF -DTQ_BUILD_BENCH=ON >/dev/null
cmake --build build-bench -j2 --target tqg tqsmo tqmc tqview tqexport make_case timed_run >/dev/null
bin=$(pwd)/build-bench/bin
top=$(pwd)
dir=build-bench/cases/view-$curves-$samples
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"
"$bin/make_case" --curves "$curves" --samples "$samples" --edges "$edges"
printf "verb 20\nhmin 1e-6\n" > tq2d.env
"$bin/timed_run" "$bin/tqmc" 2>tqmc.time | grep MESH || true
"$bin/timed_run" "$bin/tqview" 2>tqview.time | grep -E '^tqview:|problems:' || true
cat tqmc.time tqview.time
tqmc_s=$(sed -E 's/.*: ([0-9.]+) s wall.*/\1/' tqmc.time)
view_s=$(sed -E 's/.*: ([0-9.]+) s wall.*/\1/' tqview.time)
echo "tqview / tqmc wall time: $(awk -v a="$view_s" -v b="$tqmc_s" 'BEGIN { printf "%.2f", a / b }')"
echo "page: $(du -m x.0.0.html | cut -f1) MiB, picture: $(du -m x.0.0.svg | cut -f1) MiB"
"$bin/timed_run" "$bin/tqexport" 2>tqexport.time >/dev/null
cat tqexport.time
echo "tqexport / tqmc wall time: $(awk -v a="$(sed -E 's/.*: ([0-9.]+) s wall.*/\1/' tqexport.time)" \
  -v b="$tqmc_s" 'BEGIN { printf "%.2f", a / b }')"
ls -l x.0.0.msh x.0.0.v2.msh x.0.0.vtu x.0.0.geo | awk '{ printf "%s %.1f MiB\n", $9, $5 / 1048576 }'
if command -v chromium >/dev/null 2>&1; then
  for run in 1 2 3; do
    ms=$(chromium --headless --no-sandbox --disable-gpu --window-size=1400,900 \
           --user-data-dir="$PWD/profile" --dump-dom "file://$PWD/x.0.0.html" 2>/dev/null |
         grep -o 'data-drawn-ms="[0-9]*"' | grep -o '[0-9]*' || echo "?")
    echo "browser: page opened and drawn after $ms ms (run $run)"
  done
fi

# N holes and N imposed points: tqview, tqexport (every file) and its .geo
# alone against tqmc, over RUNS (default 9) rounds run one after the other;
# each ratio is the median of the rounds' ratios
wall() { sed -E 's/.*: ([0-9.]+) s wall.*/\1/' "$1"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
runs=${RUNS:-9}
for k in 63 89 126; do
  dir=$top/build-bench/cases/holes-$k
  rm -rf "$dir"
  mkdir -p "$dir"
  python3 "$top/bench/make_holes.py" "$k" > "$dir/x.0.0.data"
  (cd "$dir" && "$bin/tqg" >/dev/null && "$bin/tqsmo" >/dev/null && "$bin/tqmc" >/dev/null
   : > rounds
   for ((r = 0; r < runs; ++r)); do
     "$bin/timed_run" "$bin/tqmc" 2>tqmc.time >/dev/null
     "$bin/timed_run" "$bin/tqview" 2>view.time >/dev/null
     "$bin/timed_run" "$bin/tqexport" 2>all.time >/dev/null
     "$bin/timed_run" "$bin/tqexport" --geo 2>geo.time >/dev/null
     echo "$(wall tqmc.time) $(wall view.time) $(wall all.time) $(wall geo.time)" >> rounds
   done
   printf "%d holes: tqmc %.3f s; tqview %.2f, tqexport %.2f, --geo %.2f times tqmc\n" $((k * k)) \
     "$(awk '{ print $1 }' rounds | median)" "$(awk '{ print $2 / $1 }' rounds | median)" \
     "$(awk '{ print $3 / $1 }' rounds | median)" "$(awk '{ print $4 / $1 }' rounds | median)")
done
