#!/usr/bin/env python3
"""Writes x.0.0.data: a square plate with N = K*K circular holes on a grid
and an imposed point beside each hole, the case that shows whether tracing
the faces grows linearly with the number of holes.

    python3 bench/make_holes.py K > x.0.0.data
"""
import sys

k = int(sys.argv[1])
n = k * k
side = float(k)
print("# %d circular holes of radius 0.3 in a %g x %g square, a point beside each"
      % (n, side, side))
print("%d %d 1" % (4 + 3 * n + 15 * n, 4 + n))
for name, x, y in (("A", 0, 0), ("B", side, 0), ("C", side, side), ("D", 0, side)):
    print("%s %g %g" % (name, x, y))
for i in range(k):
    for j in range(k):
        cx, cy = i + 0.5, j + 0.5
        print("L%d_%d %.3f %.3f" % (i, j, cx - 0.3, cy))
        print("R%d_%d %.3f %.3f" % (i, j, cx + 0.3, cy))
        print("P%d_%d %.3f %.3f" % (i, j, cx + 0.4, cy + 0.4))
print(";")
print(" ".join("P%d_%d" % (i, j) for i in range(k) for j in range(k)) + " ;")
print("BOTTOM NULL A B NULL ; RIGHT NULL B C NULL ; TOP NULL C D NULL ; LEFT NULL D A NULL ;")
for i in range(k):
    for j in range(k):
        print("H%d_%d [CIRCLE] L%d_%d R%d_%d ;" % (i, j, i, j, i, j))
print(";")
print("A 1 B 1 C 1 D 1 ;")
print("BOTTOM 1 RIGHT 1 TOP 1 LEFT 1 ;")
print("BOTTOM 1 1 ;")
sizes = ["A 0.2 B 0.2 C 0.2 D 0.2"]
sizes += ["L%d_%d 0.1 P%d_%d 0.1" % (i, j, i, j) for i in range(k) for j in range(k)]
print("isotropic " + " ".join(sizes) + " ;")
