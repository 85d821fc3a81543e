#!/usr/bin/python3
"""The largest interpolation error of the field of sample.py along a curve
mesh: |f - its piecewise-linear interpolant on the mesh's edges|, sampled
at 64 points of every edge. With --uniform N, the same for the boundary of
the unit square cut into N equal edges instead.

    /usr/bin/python3 boundary_error.py MC
    /usr/bin/python3 boundary_error.py --uniform N
Prints the node count and the error.
"""
import math
import sys

SAMPLES = 64


def field(x, y):
    return math.tanh(40 * (y - 0.5 - 0.2 * math.sin(2 * math.pi * x)))


def edge_error(a, b):
    fa, fb = field(*a), field(*b)
    worst = 0.0
    for k in range(1, SAMPLES):
        t = k / SAMPLES
        x, y = a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])
        worst = max(worst, abs(field(x, y) - ((1 - t) * fa + t * fb)))
    return worst


def read_mc(name):
    lines = open(name).read().split("\n")
    count = int(lines[1].split()[0])
    xy = [tuple(float(v) for v in lines[5 + k].split()[:2]) for k in range(count)]
    edges = []
    for line in lines[6 + count:]:
        words = line.split()
        if len(words) < 3:
            break
        nodes = [int(v) for v in words[1:]]
        edges += [(nodes[i], nodes[i + 1]) for i in range(len(nodes) - 1)]
    return xy, edges


def main():
    if sys.argv[1] == "--uniform":
        n = int(sys.argv[2])
        corners = [(0, 0), (1, 0), (1, 1), (0, 1), (0, 0)]
        points = []
        for s in range(4):
            (x0, y0), (x1, y1) = corners[s], corners[s + 1]
            m = max(1, round(n / 4))
            points += [(x0 + (x1 - x0) * k / m, y0 + (y1 - y0) * k / m) for k in range(m)]
        pairs = [(points[i], points[(i + 1) % len(points)]) for i in range(len(points))]
        count = len(points)
    else:
        xy, edges = read_mc(sys.argv[1])
        pairs = [(xy[a - 1], xy[b - 1]) for a, b in edges]
        count = len(xy)
    print(count, "%.3e" % max(edge_error(a, b) for a, b in pairs))


main()
