"""Opens a .vtu of tqexport in ParaView and compares it with the curve mesh.

  pvpython --force-offscreen-rendering paraview_check.py VTU EXPECTED_JSON

EXPECTED_JSON holds what the curve mesh gives: the node coordinates, the VTK
cell type and count, the curve of each cell, the point arrays and the cell
arrays (name -> components), the field data names. Prints one line, or
FAILED: and the first difference, with exit code 1.
"""
import json
import sys

from paraview import servermanager
from paraview.simple import XMLUnstructuredGridReader


def fail(message):
    print("FAILED: ParaView: " + message)
    sys.exit(1)


def arrays(data):
    return {data.GetArrayName(i): (data.GetArray(i).GetNumberOfComponents(),
                                   data.GetArray(i).GetNumberOfTuples())
            for i in range(data.GetNumberOfArrays())}


def main():
    vtu, expected_path = sys.argv[1:3]
    want = json.load(open(expected_path))
    reader = XMLUnstructuredGridReader(FileName=[vtu])
    reader.UpdatePipeline()
    grid = servermanager.Fetch(reader)
    points, cells = grid.GetNumberOfPoints(), grid.GetNumberOfCells()
    if points != len(want["points"]):
        fail("%d points, the curve mesh has %d nodes" % (points, len(want["points"])))
    for k, (x, y) in enumerate(want["points"]):
        if grid.GetPoint(k) != (x, y, 0.0):
            fail("point %d is %s, node %d of the curve mesh (%r, %r)" % (k, grid.GetPoint(k), k + 1, x, y))
    if cells != len(want["curves"]):
        fail("%d cells, the curve mesh gives %d lines" % (cells, len(want["curves"])))
    types = {grid.GetCellType(c) for c in range(cells)}
    if types != {want["cell_type"]}:
        fail("cell types %s, the kind gives %d" % (sorted(types), want["cell_type"]))
    got = {name: list(v) for name, v in arrays(grid.GetPointData()).items()}
    expect = {name: [n, points] for name, n in want["point_arrays"].items()}
    if got != expect:
        fail("point arrays %s, expected %s" % (got, expect))
    got = {name: list(v) for name, v in arrays(grid.GetCellData()).items()}
    expect = {name: [1, cells] for name in want["cell_arrays"]}
    if got != expect:
        fail("cell arrays %s, expected %s" % (got, expect))
    curve = grid.GetCellData().GetArray("curve")
    if [int(curve.GetValue(c)) for c in range(cells)] != want["curves"]:
        fail("the cells' curve numbers are not the curve mesh's")
    names = sorted(arrays(grid.GetFieldData()))
    if names != sorted(want["field_data"]):
        fail("field data %s, expected %s" % (names, sorted(want["field_data"])))
    print("ParaView: %d points, %d cells of type %d, point arrays %s, cell arrays %s, %d groups" %
          (points, cells, want["cell_type"], sorted(want["point_arrays"]), sorted(want["cell_arrays"]),
           len(names)))


if __name__ == "__main__":
    main()
