#!/bin/sh
# Stands in for the estimator: H for the next iteration from the curve mesh
# MC and its sizes HC, every size kept but halved within R of (X, Y).
#   sh make_h.sh X Y R MC HC > H
# MC: line 1 names the element kind, line 2 holds the node count, the node
# coordinates follow the blank line 5. HC: "count 1", then one size a line.
# HC holds element-edge sizes, doubled for q1.1 and q2.1 (their element
# edges span two edges); H is read as the sizes asked, which tqmc doubles
# again for those kinds: H = HC / 2 for them, HC for the others.
awk -v X="$1" -v Y="$2" -v R="$3" '
  FNR == NR { if (FNR == 1) unit = ($1 == "q1.1" || $1 == "q2.1") ? 2 : 1
              if (FNR == 2) n = $1; if (FNR >= 6 && FNR < 6 + n) { x[FNR - 5] = $1; y[FNR - 5] = $2 } next }
  FNR == 1  { if ($1 != n || $2 != 1) { print "make_h: " FILENAME " does not fit the mesh" > "/dev/stderr"; exit 1 }
              print $1 " " $2; next }
  { k = FNR - 1; d2 = (x[k] - X) ^ 2 + (y[k] - Y) ^ 2; h = $1 / unit
    printf "%.17g\n", (d2 < R * R ? h / 2 : h) }
' "$4" "$5"
