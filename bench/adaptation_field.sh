#!/usr/bin/env bash
# The error table of the field-driven adaptation loop: for each node budget
# N, the worked loop of docs/examples/adaptation_field runs its three turns
# with nodes=N, and the largest interpolation error of the field along the
# last boundary is set against that of a uniform boundary of the same node
# count. Prints a Markdown table with the ratio and the convergence order
# (the slope of the error against the node count, between two rows).
#   bench/adaptation_field.sh [BIN [N ...]]    defaults: build/bin, 100 200 400 800 1600 3200
# TQMETRIC_SETTINGS (keyword=value words) go to tqmetric in every turn.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/bin}
shift || true
budgets=${*:-100 200 400 800 1600 3200}
example=$here/docs/examples/adaptation_field
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "| N | adapted nodes | adapted error | uniform nodes | uniform error | ratio | order (adapted) | order (uniform) |"
echo "|---|---|---|---|---|---|---|---|"
prev=""
for n in $budgets; do
  mkdir -p "$work/$n"
  cp "$example"/* "$work/$n"/
  # shellcheck disable=SC2086
  (cd "$work/$n" && TQ2D_BIN=$bin sh run.sh "$n" ${TQMETRIC_SETTINGS:-} >/dev/null)
  read -r an ae < <(/usr/bin/python3 "$example/boundary_error.py" "$work/$n/x.0.3.mc")
  read -r un ue < <(/usr/bin/python3 "$example/boundary_error.py" --uniform "$an")
  /usr/bin/python3 - "$n" "$an" "$ae" "$un" "$ue" "$prev" <<'PY'
import math, sys
n, an, ae, un, ue = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5])
order = lambda e0, n0, e1, n1: "%.2f" % (math.log(e0 / e1) / math.log(n1 / n0))
oa = ou = ""
if sys.argv[6]:
    pan, pae, pun, pue = sys.argv[6].split()
    oa = order(float(pae), int(pan), ae, an)
    ou = order(float(pue), int(pun), ue, un)
print(f"| {n} | {an} | {ae:.2e} | {un} | {ue:.2e} | {ue / ae:.0f} | {oa} | {ou} |")
PY
  prev="$an $ae $un $ue"
done
