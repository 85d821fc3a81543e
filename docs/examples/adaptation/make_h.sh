#!/bin/sh
# Makes the size map H of the next iteration from a curve mesh MC and its
# sizes HC: every size is kept, but halved at the nodes closer than R to
# the point (X, Y).
#   sh make_h.sh X Y R MC HC > H
# MC: line 2 holds the node count, the node coordinates follow the blank
# line 5. HC: "count 1", then one size a line.
awk -v X="$1" -v Y="$2" -v R="$3" '
  FNR == NR { if (FNR == 2) n = $1; if (FNR >= 6 && FNR < 6 + n) { x[FNR - 5] = $1; y[FNR - 5] = $2 } next }
  FNR == 1  { if ($1 != n || $2 != 1) { print "make_h: " FILENAME " does not fit the mesh" > "/dev/stderr"; exit 1 }
              print $1 " " $2; next }
  { k = FNR - 1; d2 = (x[k] - X) ^ 2 + (y[k] - Y) ^ 2
    printf "%.17g\n", (d2 < R * R ? $1 / 2 : $1 + 0) }
' "$4" "$5"
