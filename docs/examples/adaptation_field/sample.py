#!/usr/bin/python3
"""Stands in for the solver: writes the 2-D mesh MESH with the field
f = tanh(40 (y - 0.5 - 0.2 sin(2 pi x))) at its nodes, as the view "f" of
a Gmsh MSH 4.1 file OUT (binary with --binary).

    /usr/bin/python3 sample.py MESH OUT [--binary]
"""
import math
import sys

import meshio
import numpy


def field(x, y):
    return math.tanh(40 * (y - 0.5 - 0.2 * math.sin(2 * math.pi * x)))


def main():
    mesh = meshio.read(sys.argv[1])
    mesh.point_data = {"f": numpy.array([field(p[0], p[1]) for p in mesh.points])}
    mesh.cell_data = {}
    mesh.cells = [c for c in mesh.cells if c.type in ("triangle", "quad", "triangle6", "quad8", "quad9")]
    meshio.write(sys.argv[2], mesh, file_format="gmsh", binary="--binary" in sys.argv[3:])


main()
