#!/usr/bin/env python3
"""Checks tqexport's files of one case with the tools they are for.

  export_check.py BIN_DIR EXAMPLE_DIR WORK_DIR [ELEMENT]

Runs tqg, tqsmo, tqmc and tqexport on the example (with the element kind
ELEMENT when given) in WORK_DIR, then:
- Gmsh reads the .msh and the .v2.msh without an error or a warning;
- meshio reads the .msh, the .v2.msh and the .vtu: their nodes are MC's nodes,
  their lines follow from MC's curves and the kind, their sizes are HC's;
  their groups are named by dimension and reference, one per curve reference
  of G and (MSH) one per point reference, each imposed node and curve end a
  point of its reference's group;
- with a periodic pair, both MSH files carry it and map every master node onto
  its slave node by their transform to 1e-12;
- when G has subdomains, gmsh -2 meshes the .geo: every node of MC's curves is
  a boundary node of the elements, every imposed node is a node, the elements'
  area is the area of the faces computed from MC's loops, and the 2-D mesh
  keeps the groups, the periodic pair (its nodes matched to 1e-12), the
  quadratic kinds' middle nodes (MC's, to 1e-12) and, for the quadrilateral
  kinds, quadrilaterals (the share of triangles is printed).
"""
import json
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
    """Element kind, coordinates (np x 2), curves as node lists, imposed and end counts."""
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
    return kind, xy, curves, nimp, nend


def read_g(path):
    """G's imposed points and end points as (point, reference), its curves' references."""
    w = [int(float(v)) for v in words(path)]
    np_, nimp, nend, _, ncurves, _ = w[:6]
    pos = 6 + 2 * np_
    imposed = [(w[pos + 2 * i], w[pos + 2 * i + 1]) for i in range(nimp)]
    pos += 2 * nimp
    ends = [(w[pos + 2 * i], w[pos + 2 * i + 1]) for i in range(nend)]
    pos += 2 * nend
    curves = []
    for _ in range(ncurves):
        count = w[pos]
        curves.append(w[pos + 1 + count])
        pos += count + 2
    return imposed, ends, curves


def read_names(path):
    """The data file's names of G's points and curves by number (none: {})."""
    names = {"points": {}, "curves": {}}
    if not os.path.exists(path):
        return names
    part = None
    for line in open(path):
        w = line.split(None, 2)
        if len(w) == 2:
            part = w[0]
        elif len(w) == 3 and w[2].strip() != '""':
            names[part][int(w[0])] = w[2].strip()[1:-1]
    return names


def read_h(path):
    w = words(path)
    np_, m = int(w[0]), int(w[1])
    values = numpy.array([float(v) for v in w[2:2 + np_ * m]])
    return values.reshape(np_, m)


def read_periodic(path):
    """The periodic setting of tq2d.env: (first, second, direction), or None."""
    found = None
    if os.path.exists(path):
        for line in open(path):
            w = line.replace("=", " ").split()
            if len(w) == 4 and w[0] == "periodic":
                found = tuple(int(v) for v in w[1:])
    return found if found and (found[0] or found[1]) else None


def group_dims(field_data, members, name):
    """The groups of a mesh by their heads ("curve reference 1") with their
    dimensions; each name lists its members as the data file names them."""
    dims = {}
    for full, value in field_data.items():
        head, _, listed = full.partition(": ")
        expected = ", ".join(members.get(head, []))
        if head in members and not (listed == expected or
                                    listed.endswith("...") and expected.startswith(listed[:-3])):
            fail("%s: group %s lists %r, G and the names give %r" % (name, head, listed, expected))
        dims[head] = int(value[1])
    return dims


def run(command, cwd):
    done = subprocess.run(command, cwd=cwd, capture_output=True, text=True, timeout=600)
    return done.returncode, done.stdout + done.stderr


# Debian's Gmsh is built without the closest-node search it offers for
# periodic meshes, and says so while it reads the node pairs it is given.
NO_ANN = "Gmsh must be compiled with ANN support"


def periodic_pairs(mesh, name):
    """Every (slave, master, affine) node pair of a mesh's periodic links."""
    pairs = []
    for dim, (slave, master), affine, nodes in mesh.gmsh_periodic or []:
        if affine is None or len(affine) != 16:
            fail("%s: periodic link %d %d without its transform" % (name, slave, master))
        for s, m in nodes:
            pairs.append((int(s), int(m), numpy.asarray(affine, float).reshape(4, 4)))
    return pairs


def check_pairs(points, pairs, name):
    for s, m, t in pairs:
        image = t[:2, :2] @ points[m][:2] + t[:2, 3]
        gap = numpy.hypot(*(image - points[s][:2]))
        if gap > 1e-12:
            fail("%s: periodic node %d is %.3g from the image of node %d" % (name, s + 1, gap, m + 1))


def check_paraview(work, xy, curves, span, quadratic, sizes, groups):
    """Opens the .vtu with ParaView's pvpython; its summary line, or why not."""
    pvpython = shutil.which("pvpython")
    if pvpython is None:
        return "ParaView check SKIPPED: no pvpython (scripts/install_deps.sh installs python3-paraview)"
    expected = {
        "points": xy.tolist(),
        "cell_type": 21 if quadratic else 3,
        "curves": [i + 1 for i, c in enumerate(curves) for _ in range((len(c) - 1) // span)],
        "point_arrays": {"size": 1} if sizes.shape[1] == 1 else {"metric": 9},
        "cell_arrays": ["curve", "reference"],
        "field_data": groups,
    }
    path = os.path.join(work, "paraview_expected.json")
    with open(path, "w") as f:
        json.dump(expected, f)
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "paraview_check.py")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    done = subprocess.run([pvpython, "--force-offscreen-rendering", script, "x.0.0.vtu", path],
                          cwd=work, capture_output=True, text=True, timeout=600, env=env)
    out = done.stdout.strip().splitlines()
    if done.returncode != 0 or not out or out[-1].startswith("FAILED"):
        fail("pvpython on x.0.0.vtu:\n" + done.stdout + done.stderr)
    return out[-1]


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

    kind, xy, curves, nimp, nend = read_mc(os.path.join(work, "x.0.0.mc"))
    sizes = read_h(os.path.join(work, "x.0.0.hc"))
    g_imposed, g_ends, g_curves = read_g(os.path.join(work, "x.0.0.g"))
    periodic = read_periodic(os.path.join(work, "tq2d.env"))
    quadratic = kind in ("p2", "q2.0", "q2.1")
    nodes_edge = 3 if quadratic else 2
    span = nodes_edge - 1
    lines = sum((len(c) - 1) // span for c in curves)
    line_type = "line3" if quadratic else "line"
    names = read_names(os.path.join(work, "x.0.0.names"))
    # the G point and reference of each point node (imposed, then curve ends)
    point_refs, members = {}, {}
    if len(g_imposed) == nimp:
        point_refs.update({k + 1: pr for k, pr in enumerate(g_imposed)})
    if len(g_ends) == nend:
        point_refs.update({nimp + k + 1: pr for k, pr in enumerate(g_ends)})
    for k, (point, r) in sorted(point_refs.items()):
        members.setdefault("point reference %d" % r, []).append(names["points"].get(point, str(point)))
    for i, r in enumerate(g_curves[:len(curves)]):
        members.setdefault("curve reference %d" % r, []).append(names["curves"].get(i + 1, str(i + 1)))
    groups = {n: 0 if n.startswith("point") else 1 for n in members}

    for name in ("x.0.0.msh", "x.0.0.v2.msh"):
        code, out = run([gmsh, "-0", name, "-o", "check_" + name], work)
        bad = [l for l in out.splitlines() if re.search(r"\b(Error|Warning)\b", l) and NO_ANN not in l]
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
        # the groups: every one distinct, named by its dimension and reference
        want = groups if name.endswith(".msh") else {n: d for n, d in groups.items() if d == 1}
        have = group_dims(mesh.field_data, members, name)
        if have != want:
            fail("%s: groups %s, G gives %s" % (name, sorted(have.items()), sorted(want.items())))
        if name.endswith(".vtu"):
            continue
        tag_names = {(int(v[1]), int(v[0])): n.split(":")[0] for n, v in mesh.field_data.items()}
        point_group = {}
        for block, tags in zip(mesh.cells, mesh.cell_data["gmsh:physical"]):
            if block.type == "vertex":
                for node, tag in zip(block.data[:, 0], tags):
                    point_group[int(node) + 1] = tag_names.get((0, int(tag)))
        for k, (_, r) in point_refs.items():
            if point_group.get(k) != "point reference %d" % r:
                fail("%s: node %d is in group %s, not point reference %d" %
                     (name, k, point_group.get(k), r))
        pairs = periodic_pairs(mesh, name)
        if periodic and not pairs:
            fail("%s: no periodic pair for periodic %s" % (name, periodic))
        if periodic:
            first, second, _ = periodic
            slaves = {s for s, _, _ in pairs}
            if not {k - 1 for k in curves[second - 1]} <= slaves:
                fail("%s: the nodes of curve %d are not all paired" % (name, second))
        check_pairs(mesh.points, pairs, name)

    vtu_groups = [n for n in meshio.read(os.path.join(work, "x.0.0.vtu")).field_data]
    paraview = check_paraview(work, xy, curves, span, quadratic, sizes, vtu_groups)

    geo = open(os.path.join(work, "x.0.0.geo")).read()
    if "Plane Surface" not in geo:
        print("%s %s: msh, v2.msh and vtu checked (no subdomain)" % (os.path.basename(example), kind))
        print(paraview)
        return
    code, out = run([gmsh, "-2", "x.0.0.geo", "-o", "elements.msh"], work)
    if code != 0 or re.search(r"\bError\b", out):
        fail("gmsh -2 on the .geo:\n" + out)
    mesh2d = meshio.read(os.path.join(work, "elements.msh"))
    corners = {"triangle": 3, "triangle6": 3, "quad": 4, "quad8": 4, "quad9": 4}
    blocks = [(c.type, c.data) for c in mesh2d.cells if c.type in corners]
    wanted = ("triangle6", "quad8") if quadratic else ("triangle", "quad")
    if any(t not in wanted for t, _ in blocks):
        fail("the 2-D elements are %s, the kind %s asks for %s" %
             (sorted({t for t, _ in blocks}), kind, wanted))
    p = mesh2d.points[:, :2]
    area = 0.0
    edges = {}  # corner pair -> (count, middle node)
    for t, data in blocks:
        n = corners[t]
        c = data[:, :n]
        x, y = p[c, 0], p[c, 1]
        area += 0.5 * numpy.abs((x * numpy.roll(y, -1, axis=1) - numpy.roll(x, -1, axis=1) * y).sum(axis=1)).sum()
        for e in data:
            for i in range(n):
                key = (min(e[i], e[(i + 1) % n]), max(e[i], e[(i + 1) % n]))
                count, _ = edges.get(key, (0, None))
                edges[key] = (count + 1, e[n + i] if quadratic else None)
    boundary = {k: middle for k, (count, middle) in edges.items() if count == 1}
    boundary_nodes = {n for k in boundary for n in k}
    scale = max(1.0, float(numpy.abs(xy).max()))
    where = {tuple(numpy.round(q / scale, 9)): i for i, q in enumerate(p)}
    def node_of(k):
        return where.get(tuple(numpy.round(xy[k - 1] / scale, 9)))
    mc_lines = [(c[j], c[j + span], c[j + 1]) for c in curves for j in range(0, len(c) - span, span)]
    for a, b, m in mc_lines:
        if node_of(a) not in boundary_nodes or node_of(b) not in boundary_nodes:
            fail("an end of the line %d-%d of the curve mesh is not a boundary node" % (a, b))
        if not quadratic:
            continue
        key = (min(node_of(a), node_of(b)), max(node_of(a), node_of(b)))
        if key not in boundary:
            fail("the line %d-%d of the curve mesh is no boundary edge of the elements" % (a, b))
        gap = numpy.hypot(*(p[boundary[key]] - xy[m - 1]))
        if gap > 1e-12:
            fail("the middle node of the edge %d-%d is %.3g from node %d of the curve mesh" % (a, b, gap, m))
    for k in range(1, nimp + 1):
        if node_of(k) is None:
            fail("imposed node %d is not a node of the elements" % k)
    have = group_dims(mesh2d.field_data, members, "the 2-D mesh")
    if not all(have.get(n) == d for n, d in groups.items()) or 2 not in have.values():
        fail("the 2-D mesh's groups %s lack some of %s or a subdomain" % (sorted(have.items()), sorted(groups.items())))
    if periodic:
        pairs = periodic_pairs(mesh2d, "the 2-D mesh")
        if not pairs:
            fail("the 2-D mesh has no periodic pair")
        check_pairs(mesh2d.points, pairs, "the 2-D mesh")

    # the faces' area from MC's loops (the script's loops of lines or curves),
    # through the ends of the lines
    points = {int(m[0]): (float(m[1]), float(m[2]))
              for m in re.findall(r"Point\((\d+)\) = \{([^,]+), ([^,]+),", geo)}
    segment = {int(m[0]): [int(m[1]), int(m[2])]
               for m in re.findall(r"Line\((\d+)\) = \{(\d+), (\d+)\}", geo)}
    if "Merge" in geo:  # the loops' items are MC's curves
        points = {k + 1: tuple(q) for k, q in enumerate(xy)}
        segment = {i + 1: c[::span] for i, c in enumerate(curves)}
    def loop_area(ids):
        total = 0.0
        for l in ids:
            chain = segment[abs(l)] if l > 0 else segment[abs(l)][::-1]
            for u, v in zip(chain, chain[1:]):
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
        fail("the elements cover %.15g, the faces %.15g" % (area, faces))
    count = {t: sum(len(d) for u, d in blocks if u == t) for t in wanted}
    share = ""
    if kind.startswith("q"):
        share = ", %.1f%% triangles among %d elements" % (
            100.0 * count[wanted[0]] / max(1, sum(count.values())), sum(count.values()))
    print("%s %s: msh, v2.msh, vtu and the elements of the .geo checked (area %.6g%s)" %
          (os.path.basename(example), kind, area, share))
    print(paraview)


if __name__ == "__main__":
    main()
