#!/usr/bin/env python3
"""Checks tqexport's files of one case with the tools they are for.

  export_check.py BIN_DIR EXAMPLE_DIR WORK_DIR [ELEMENT]

Runs tqg, tqsmo, tqmc and tqexport on the example (with the element kind
ELEMENT when given) in WORK_DIR, then:
- Gmsh reads the .msh and the .v2.msh without an error or a warning;
- meshio reads the .msh, the .v2.msh and the .vtu: their nodes are MC's nodes,
  their lines follow from MC's curves and the kind, their sizes are HC's;
- when G has subdomains, gmsh -2 meshes the .geo: every node of MC's curves is
  a boundary node of the triangles, every imposed node is a node, and the
  triangles' area is the area of the faces computed from the script's loops.
"""
import os
import re
import shutil
import subprocess
import sys

import meshio
import numpy


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def words(path):
    return open(path).read().split()


def read_mc(path):
    """Element kind, coordinates (np x 2), curves as node lists, imposed count."""
    w = words(path)
    kind, np_, ne, nd = w[0], int(w[1]), int(w[2]), int(w[3])
    pos = 4 + 4
    xy = numpy.array([float(v) for v in w[pos:pos + 2 * np_]]).reshape(np_, 2)
    pos += 2 * np_
    step = {"p1": 1, "q1.0": 1, "p2": 2, "q2.0": 2, "q1.1": 2, "q2.1": 4}[kind]
    pos += ne * (step + 2) + nd * (step + 1)
    if w[pos] != "supplement":
        fail("no supplement in " + path)
    _, nimp, nend, _, ncurves = (int(v) for v in w[pos + 1:pos + 6])
    pos += 6
    curves = []
    for _ in range(ncurves):
        count = int(w[pos])
        curves.append([int(v) for v in w[pos + 1:pos + 1 + 2 * count:2]])  # node, abscissa
        pos += 1 + 2 * count
    return kind, xy, curves, nimp


def read_h(path):
    w = words(path)
    np_, m = int(w[0]), int(w[1])
    values = numpy.array([float(v) for v in w[2:2 + np_ * m]])
    return values.reshape(np_, m)


def run(command, cwd):
    done = subprocess.run(command, cwd=cwd, capture_output=True, text=True, timeout=600)
    return done.returncode, done.stdout + done.stderr


def main():
    bin_dir, example, work = sys.argv[1:4]
    element = sys.argv[4] if len(sys.argv) > 4 else None
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for name in os.listdir(example):
        shutil.copy(os.path.join(example, name), work)
    if element:
        with open(os.path.join(work, "tq2d.env"), "a") as env:
            env.write("\nelement %s\n" % element)
    for program in ("tqg", "tqsmo", "tqmc", "tqexport"):
        code, out = run([os.path.join(bin_dir, program)], work)
        if code != 0:
            fail(program + " failed:\n" + out)
    gmsh = shutil.which("gmsh") or fail("gmsh is not installed (scripts/install_deps.sh installs it)")

    kind, xy, curves, nimp = read_mc(os.path.join(work, "x.0.0.mc"))
    sizes = read_h(os.path.join(work, "x.0.0.hc"))
    nodes_edge = 3 if kind in ("p2", "q2.0", "q2.1") else 2
    lines = sum((len(c) - 1) // (nodes_edge - 1) for c in curves)
    line_type = "line3" if nodes_edge == 3 else "line"

    for name in ("x.0.0.msh", "x.0.0.v2.msh"):
        code, out = run([gmsh, "-0", name, "-o", "check_" + name], work)
        bad = [l for l in out.splitlines() if re.search(r"\b(Error|Warning)\b", l)]
        if code != 0 or bad:
            fail("gmsh on %s:\n%s" % (name, out))
    for name in ("x.0.0.msh", "x.0.0.v2.msh", "x.0.0.vtu"):
        mesh = meshio.read(os.path.join(work, name))
        if len(mesh.points) != len(xy) or not numpy.array_equal(mesh.points[:, :2], xy):
            fail("%s: the nodes are not MC's" % name)
        got = sum(len(c.data) for c in mesh.cells if c.type == line_type)
        if got != lines:
            fail("%s: %d %s cells, MC gives %d" % (name, got, line_type, lines))
        data = mesh.point_data.get("size", mesh.point_data.get("metric"))
        if data is None:
            fail("%s: no sizes" % name)
        data = numpy.asarray(data).reshape(len(xy), -1)
        expected = sizes if sizes.shape[1] == 1 else sizes[:, [0, 1, 1, 2]]
        picked = data if data.shape[1] == 1 else data[:, [0, 1, 3, 4]]
        if not numpy.array_equal(picked, expected):
            fail("%s: the sizes are not HC's" % name)

    geo = open(os.path.join(work, "x.0.0.geo")).read()
    if "Plane Surface" not in geo:
        print("%s %s: msh, v2.msh and vtu checked (no subdomain)" % (os.path.basename(example), kind))
        return
    code, out = run([gmsh, "-2", "x.0.0.geo", "-o", "triangles.msh"], work)
    if code != 0 or re.search(r"\bError\b", out):
        fail("gmsh -2 on the .geo:\n" + out)
    tri = meshio.read(os.path.join(work, "triangles.msh"))
    triangles = numpy.concatenate([c.data for c in tri.cells if c.type == "triangle"])
    p = tri.points[:, :2]
    a, b, c = p[triangles[:, 0]], p[triangles[:, 1]], p[triangles[:, 2]]
    area = 0.5 * numpy.abs((b[:, 0] - a[:, 0]) * (c[:, 1] - a[:, 1]) -
                           (b[:, 1] - a[:, 1]) * (c[:, 0] - a[:, 0])).sum()
    edges = {}
    for t in triangles:
        for u, v in ((t[0], t[1]), (t[1], t[2]), (t[2], t[0])):
            key = (min(u, v), max(u, v))
            edges[key] = edges.get(key, 0) + 1
    boundary = {n for e, count in edges.items() if count == 1 for n in e}
    scale = max(1.0, float(numpy.abs(xy).max()))
    where = {tuple(numpy.round(q / scale, 9)): i for i, q in enumerate(p)}
    def node_of(k):
        return where.get(tuple(numpy.round(xy[k - 1] / scale, 9)))
    for curve in curves:
        for k in curve:
            if node_of(k) not in boundary:
                fail("node %d of the curve mesh is not a boundary node of the triangles" % k)
    for k in range(1, nimp + 1):
        if node_of(k) is None:
            fail("imposed node %d is not a node of the triangles" % k)

    # the faces' area from the script: points, lines, loops, surfaces
    points = {int(m[0]): (float(m[1]), float(m[2]))
              for m in re.findall(r"Point\((\d+)\) = \{([^,]+), ([^,]+),", geo)}
    segment = {int(m[0]): (int(m[1]), int(m[2]))
               for m in re.findall(r"Line\((\d+)\) = \{(\d+), (\d+)\}", geo)}
    def loop_area(ids):
        total = 0.0
        for l in ids:
            u, v = segment[abs(l)]
            if l < 0:
                u, v = v, u
            (x0, y0), (x1, y1) = points[u], points[v]
            total += x0 * y1 - x1 * y0
        return total / 2
    loops = {int(m[0]): [int(v) for v in m[1].split(",")]
             for m in re.findall(r"Curve Loop\((\d+)\) = \{([^}]*)\}", geo)}
    faces = 0.0
    for m in re.findall(r"Plane Surface\(\d+\) = \{([^}]*)\}", geo):
        ids = [int(v) for v in m.split(",")]
        faces += abs(loop_area(loops[ids[0]])) - sum(abs(loop_area(loops[h])) for h in ids[1:])
    if abs(area - faces) > 1e-9 * max(1.0, faces):
        fail("the triangles cover %.15g, the faces %.15g" % (area, faces))
    print("%s %s: msh, v2.msh, vtu and the triangles of the .geo checked (area %.6g)" %
          (os.path.basename(example), kind, area))


if __name__ == "__main__":
    main()
