// The curve mesh as Gmsh MSH (4.1 and 2.2, ASCII) and as a VTK XML
// unstructured grid. Reals are written with 17 significant digits, so that
// they read back as the same doubles.
#include <algorithm>
#include <cmath>

#include "box.h"
#include "export.h"

namespace {
constexpr const char* kModule = "tqexport_m";
constexpr int kSite = 50000;

// Gmsh's element type of a one-node point.
constexpr int kGmshPoint = 15;

// Whether node k is inside a curve (not an imposed or end node).
std::vector<int> curve_of_nodes(const mc_data& c) {
  // Entry k holds the number of the curve that has node k strictly inside, and 0 stands for a
  // point entity. Entry 0 is unused because nodes count from 1.
  std::vector<int> curve(c.np + 1, 0);
  for (int i = 1; i <= c.nsplines; ++i) {
    const mc_spline& s = c.splines[i];
    // The two ends are skipped, so a curve of two nodes marks nothing. A node met inside two
    // curves stays with the lower-numbered one, which keeps it in a single node block later.
    for (int k = 2; k < s.count; ++k)
      if (curve[s.points[k]] == 0) curve[s.points[k]] = i;
  }
  return curve;
}

void line(tqs_out& o, const char* s) {
  tqs_out_str(o, s);
  tqs_out_str(o, "\n");
}
// Leaves the line open so that the caller can append a name or reals; ints closes it.
void ints_open(tqs_out& o, std::initializer_list<long long> values) {
  bool first = true;
  for (long long v : values) {
    if (!first) tqs_out_str(o, " ");
    tqs_out_int(o, v);
    first = false;
  }
}
void ints(tqs_out& o, std::initializer_list<long long> values) {
  ints_open(o, values);
  tqs_out_str(o, "\n");
}
// Writes the plane point with z = 0, without a leading space or a line end; callers add both as
// their format needs.
void xyz(tqs_out& o, const double* p) {
  tqs_out_real(o, p[0]);
  tqs_out_str(o, " ");
  tqs_out_real(o, p[1]);
  tqs_out_str(o, " 0");
}
// The sizes of node k: one, or the metric as a 3 x 3 tensor (z row empty).
void size_values(tqs_out& o, const h_data& h, int k) {
  if (h.isotropic()) {
    tqs_out_str(o, " ");
    tqs_out_real(o, h.size(k));
    return;
  }
  const double* m = h.metric(k);
  // The three stored terms are xx, xy and yy, so xy is written twice to fill the symmetric tensor
  // by rows: m0 m1 0, m1 m2 0, 0 0 0.
  for (double v : {m[0], m[1], 0.0, m[1], m[2], 0.0, 0.0, 0.0, 0.0}) {
    tqs_out_str(o, " ");
    tqs_out_real(o, v);
  }
}

// The header gives one string tag (the view's name), one real tag (time 0) and three integer tags:
// step 0, the number of components and the number of nodes. The components must match what
// size_values writes: 1 for a size, 9 for a tensor.
void node_data(tqs_out& o, const export_input& in) {
  if (!in.has_hc) return;
  const bool iso = in.hc.isotropic();
  line(o, "$NodeData");
  line(o, "1");
  line(o, iso ? "\"size\"" : "\"metric\"");
  line(o, "1");
  line(o, "0");
  line(o, "3");
  line(o, "0");
  line(o, iso ? "1" : "9");
  ints(o, {in.mc.np});
  for (int k = 1; k <= in.mc.np; ++k) {
    tqs_out_int(o, k);
    size_values(o, in.hc, k);
    tqs_out_str(o, "\n");
  }
  line(o, "$EndNodeData");
}

// The quotes are added here, so the name must arrive already escaped for them, as group_name
// delivers it.
void physical_name(tqs_out& o, int dim, int tag, const std::string& name) {
  ints_open(o, {dim, tag});
  tqs_out_str(o, " \"");
  tqs_out_str(o, name.c_str());
  tqs_out_str(o, "\"\n");
}

// A group per point reference and per curve reference.
void physical_names(tqs_out& o, const export_groups& groups, const reference_tags& points,
                    const reference_tags& curves) {
  // The section is written even when there are no references, with a count of 0. The tags must
  // come from the same tables that the elements use, or the names would attach to no group.
  line(o, "$PhysicalNames");
  ints(o, {static_cast<long long>(points.refs.size() + curves.refs.size())});
  for (int ref : points.refs) physical_name(o, 0, points.tag(ref), groups.name(0, ref));
  for (int ref : curves.refs) physical_name(o, 1, curves.tag(ref), groups.name(1, ref));
  line(o, "$EndPhysicalNames");
}

// The nodes that are point entities: the imposed nodes and the curve ends
// (every node that no curve holds inside).
std::vector<int> point_nodes(const mc_data& c, const std::vector<int>& curve) {
  std::vector<int> points;
  // Increasing node order; the 4.1 writer walks this one list for its entities, node blocks and
  // point elements, so the three agree.
  for (int k = 1; k <= c.np; ++k)
    if (curve[k] == 0) points.push_back(k);
  return points;
}

// The periodic pair: the curves, then their ends (a slave end that is not
// its master's node), each with the transform when there is one.
void periodic_links(tqs_out& o, const export_periodic& pair, bool version2) {
  if (!pair.master) return;
  struct link {
    int dim, slave, master;
  };
  std::vector<link> links = {{1, pair.slave, pair.master}};
  const int last = static_cast<int>(pair.slave_nodes.size()) - 1;
  for (int k : {0, last}) {
    const int s = pair.slave_nodes[k], m = pair.master_nodes[k];
    // On a closed slave curve both ends are the same node, and the second link is dropped: with
    // slave nodes 5 .. 5, the first pass stores {0, 5, m} and the last finds 5 already in
    // links[1]. The size test comes first so that links[1] is not read before it exists.
    if (s != m && (links.size() < 2 || links[1].slave != s)) links.push_back({0, s, m});
  }
  line(o, "$Periodic");
  ints(o, {static_cast<long long>(links.size())});
  for (const link& l : links) {
    ints(o, {l.dim, l.slave, l.master});
    // Version 4.1 expects a count line in each link, 16 followed by the matrix or a bare 0.
    // Version 2.2 has the line only when there is a transform, opened by a keyword instead of a
    // count.
    if (pair.affine || !version2) {
      tqs_out_str(o, version2 ? "Affine" : pair.affine ? "16" : "0");
      for (int v = 0; pair.affine && v < 16; ++v) {
        tqs_out_str(o, " ");
        tqs_out_real(o, pair.matrix[v]);
      }
      tqs_out_str(o, "\n");
    }
    // A point entity's tag is its node number, so the link's own two numbers are also its one pair
    // of nodes.
    if (l.dim == 0) {
      ints(o, {1});
      ints(o, {l.slave, l.master});
      continue;
    }
    // The curve's link lists the whole node row, ends included; the two vectors are parallel, so
    // entry k of one corresponds to entry k of the other.
    ints(o, {static_cast<long long>(pair.slave_nodes.size())});
    for (size_t k = 0; k < pair.slave_nodes.size(); ++k)
      ints(o, {pair.slave_nodes[k], pair.master_nodes[k]});
  }
  line(o, "$EndPeriodic");
}

// Format 4.1 wants the entities first, then the nodes and elements in blocks by entity. Each node
// goes into exactly one block: its own when it is a point entity, else that of the curve recorded
// by curve_of_nodes. The block sizes therefore add up to np.
void write_msh41(tqs_out& o, const export_input& in, const std::vector<export_line>& lines,
                 const reference_tags& point_tags, const reference_tags& tags) {
  const mc_data& c = in.mc;
  const std::vector<int> curve = curve_of_nodes(c);
  const std::vector<int> points = point_nodes(c, curve);  // point entities, tag = node number
  std::vector<std::vector<int>> inside(c.nsplines + 1);
  for (int k = 1; k <= c.np; ++k)
    if (curve[k] != 0) inside[curve[k]].push_back(k);

  line(o, "$Entities");
  ints(o, {static_cast<long long>(points.size()), c.nsplines, 0, 0});
  for (int k : points) {
    tqs_out_int(o, k);
    tqs_out_str(o, " ");
    xyz(o, node_xy(c, k));
    // One physical tag per point. A point without a reference has reference 0, which the table
    // turns into a positive tag.
    tqs_out_str(o, " 1 ");
    tqs_out_int(o, point_tags.tag(point_reference(in, k)));
    tqs_out_str(o, "\n");
  }
  for (int i = 1; i <= c.nsplines; ++i) {
    const mc_spline& s = c.splines[i];
    // This box hides the node table of the same name until the end of the loop body.
    tq_box curve;
    for (int k = 1; k <= s.count; ++k) curve.extend(node_xy(c, s.points[k]));
    curve = curve.or_origin();
    const double box[4] = {curve.x0, curve.y0, curve.x1, curve.y1};
    tqs_out_int(o, i);
    for (int b = 0; b < 4; ++b) {
      tqs_out_str(o, " ");
      tqs_out_real(o, box[b]);
      // The corners are plane, so a zero z follows y0 and y1, giving x0 y0 0 x1 y1 0.
      if (b == 1 || b == 3) tqs_out_str(o, " 0");
    }
    tqs_out_str(o, " 1 ");
    tqs_out_int(o, tags.tag(curve_reference(in, i)));
    if (s.count >= 2) {
      tqs_out_str(o, " 2 ");
      tqs_out_int(o, s.points[1]);
      tqs_out_str(o, " ");
      // The minus sign marks the end point of the curve: one running from node 3 to node 8 writes
      // "2 3 -8". A curve with fewer than two nodes declares no bounding points.
      tqs_out_int(o, -s.points[s.count]);
      tqs_out_str(o, "\n");
    } else {
      tqs_out_str(o, " 0\n");
    }
  }
  line(o, "$EndEntities");

  // The header needs the number of blocks beforehand, so this count has to use the same test as
  // the loop that writes them: curves with no inside node get no block.
  long long blocks = static_cast<long long>(points.size());
  for (int i = 1; i <= c.nsplines; ++i)
    if (!inside[i].empty()) ++blocks;
  line(o, "$Nodes");
  // Node tags run from 1 to np without gaps; an empty mesh gives 0 for both the lowest and the
  // highest tag.
  ints(o, {blocks, c.np, c.np > 0 ? 1 : 0, c.np});
  // All tags of a block come before all its coordinates, in the same order, hence two passes over
  // the nodes. The 0 in the header says that no parametric coordinates follow.
  const auto block = [&](int dim, int tag, const std::vector<int>& nodes) {
    ints(o, {dim, tag, 0, static_cast<long long>(nodes.size())});
    for (int k : nodes) ints(o, {k});
    for (int k : nodes) {
      xyz(o, node_xy(c, k));
      tqs_out_str(o, "\n");
    }
  };
  for (int k : points) block(0, k, {k});
  for (int i = 1; i <= c.nsplines; ++i)
    if (!inside[i].empty()) block(1, i, inside[i]);
  line(o, "$EndNodes");

  // elements: a point at each point entity, then the lines of each curve
  std::vector<int> per_curve(c.nsplines + 1, 0);
  for (const export_line& l : lines) ++per_curve[l.curve];
  long long eblocks = static_cast<long long>(points.size());
  for (int i = 1; i <= c.nsplines; ++i)
    if (per_curve[i] > 0) ++eblocks;
  const long long total = static_cast<long long>(points.size() + lines.size());
  line(o, "$Elements");
  ints(o, {eblocks, total, total > 0 ? 1 : 0, total});
  // One counter runs through points and lines, so the tags fill 1 .. total as the header
  // announced: 2 points and 3 lines give 1, 2 and then 3, 4, 5.
  long long tag = 0;
  for (int k : points) {
    ints(o, {0, k, kGmshPoint, 1});
    ints(o, {++tag, k});
  }
  const int nodes = in.mc.kind->nodes_edge;
  // Relies on the lines of a curve being consecutive, as export_lines leaves them. If they were
  // scattered, a curve's header would appear again with its full count above only part of its
  // lines. The inner loop alone advances the index, and it takes at least one line per round.
  for (size_t at = 0; at < lines.size();) {
    const int i = lines[at].curve;
    ints(o, {1, i, in.mc.kind->gmsh_line, per_curve[i]});
    for (; at < lines.size() && lines[at].curve == i; ++at) {
      tqs_out_int(o, ++tag);
      for (int n = 0; n < nodes; ++n) {
        tqs_out_str(o, " ");
        tqs_out_int(o, lines[at].node[n]);
      }
      tqs_out_str(o, "\n");
    }
  }
  line(o, "$EndElements");
}

// Format 2.2 has no entity section, so each element carries two tags itself: the physical group,
// then the entity it lies on. For a point the entity tag and the node are the same number, which
// is why k is written twice.
void write_msh22(tqs_out& o, const export_input& in, const std::vector<export_line>& lines,
                 const reference_tags& point_tags, const reference_tags& tags) {
  const mc_data& c = in.mc;
  const std::vector<int> points = point_nodes(c, curve_of_nodes(c));
  line(o, "$Nodes");
  ints(o, {c.np});
  for (int k = 1; k <= c.np; ++k) {
    tqs_out_int(o, k);
    tqs_out_str(o, " ");
    xyz(o, node_xy(c, k));
    tqs_out_str(o, "\n");
  }
  line(o, "$EndNodes");
  line(o, "$Elements");
  ints(o, {static_cast<long long>(points.size() + lines.size())});
  long long tag = 0;
  for (int k : points)
    ints(o, {++tag, kGmshPoint, 2, point_tags.tag(point_reference(in, k)), k, k});
  for (const export_line& l : lines) {
    tqs_out_int(o, ++tag);
    tqs_out_str(o, " ");
    tqs_out_int(o, in.mc.kind->gmsh_line);
    tqs_out_str(o, " 2 ");
    tqs_out_int(o, tags.tag(curve_reference(in, l.curve)));
    tqs_out_str(o, " ");
    tqs_out_int(o, l.curve);
    for (int n = 0; n < in.mc.kind->nodes_edge; ++n) {
      tqs_out_str(o, " ");
      tqs_out_int(o, l.node[n]);
    }
    tqs_out_str(o, "\n");
  }
  line(o, "$EndElements");
}
}  // namespace

void write_msh(tqw& w, FILE* f, const export_input& in, const std::vector<export_line>& lines,
               const export_groups& groups, const export_periodic& pair, bool version2) {
  // Both tables are built once and shared by the names and the elements, so a reference gets the
  // same tag in both.
  const reference_tags tags = curve_references(in);
  const reference_tags point_tags = point_references(in);
  tqs_out o = tqs_out_open(w, f);
  line(o, "$MeshFormat");
  line(o, version2 ? "2.2 0 8" : "4.1 0 8");
  line(o, "$EndMeshFormat");
  physical_names(o, groups, point_tags, tags);
  if (version2)
    write_msh22(o, in, lines, point_tags, tags);
  else
    write_msh41(o, in, lines, point_tags, tags);
  // Periodic links and node data refer to entities and nodes by number, so they follow the mesh
  // sections.
  periodic_links(o, pair, version2);
  node_data(o, in);
  TQ_OUT_FLUSH(w, o);
}

void write_vtu(tqw& w, FILE* f, const export_input& in, const std::vector<export_line>& lines,
               const export_groups& groups) {
  const mc_data& c = in.mc;
  const int nodes = in.mc.kind->nodes_edge;
  tqs_out o = tqs_out_open(w, f);
  tqs_out_str(o,
              "<?xml version=\"1.0\"?>\n"
              "<VTKFile type=\"UnstructuredGrid\" version=\"0.1\" byte_order=\"LittleEndian\">\n"
              "<UnstructuredGrid>\n");
  // the curve groups by name, each as its reference and dimension
  const reference_tags tags = curve_references(in);
  if (!tags.refs.empty()) {
    tqs_out_str(o, "<FieldData>\n");
    for (int ref : tags.refs) {
      tqs_out_str(o, "<DataArray type=\"Int32\" Name=\"");
      tqs_out_str(o, tqs_xml_text(groups.name(1, ref)).c_str());
      tqs_out_str(o, "\" NumberOfTuples=\"2\" format=\"ascii\">\n");
      // The reference is written as it is, zero or negative included; only the MSH writers need
      // the positive tags.
      ints(o, {ref, 1});
      tqs_out_str(o, "</DataArray>\n");
    }
    tqs_out_str(o, "</FieldData>\n");
  }
  tqs_out_str(o, "<Piece NumberOfPoints=\"");
  tqs_out_int(o, c.np);
  tqs_out_str(o, "\" NumberOfCells=\"");
  tqs_out_int(o, static_cast<long long>(lines.size()));
  tqs_out_str(o, "\">\n");
  if (in.has_hc) {
    const bool iso = in.hc.isotropic();
    tqs_out_str(o, iso ? "<PointData Scalars=\"size\">\n<DataArray type=\"Float64\" Name=\"size\" "
                         "format=\"ascii\">\n"
                       : "<PointData Tensors=\"metric\">\n<DataArray type=\"Float64\" "
                         "Name=\"metric\" NumberOfComponents=\"9\" format=\"ascii\">\n");
    // Values go in node order, the same order as the Points array below, since VTK matches the two
    // by position.
    for (int k = 1; k <= c.np; ++k) {
      size_values(o, in.hc, k);
      tqs_out_str(o, "\n");
    }
    tqs_out_str(o, "</DataArray>\n</PointData>\n");
  }
  tqs_out_str(
      o,
      "<CellData Scalars=\"curve\">\n<DataArray type=\"Int32\" Name=\"curve\" format=\"ascii\">\n");
  // One value per cell; the cell arrays all walk the lines in the same order, so position e means
  // the same line in each.
  for (const export_line& l : lines) ints(o, {l.curve});
  tqs_out_str(o, "</DataArray>\n<DataArray type=\"Int32\" Name=\"reference\" format=\"ascii\">\n");
  for (const export_line& l : lines) ints(o, {curve_reference(in, l.curve)});
  tqs_out_str(o,
              "</DataArray>\n</CellData>\n<Points>\n"
              "<DataArray type=\"Float64\" NumberOfComponents=\"3\" format=\"ascii\">\n");
  for (int k = 1; k <= c.np; ++k) {
    xyz(o, node_xy(c, k));
    tqs_out_str(o, "\n");
  }
  tqs_out_str(o,
              "</DataArray>\n</Points>\n<Cells>\n"
              "<DataArray type=\"Int64\" Name=\"connectivity\" format=\"ascii\">\n");
  for (const export_line& l : lines) {
    for (int n = 0; n < nodes; ++n) {
      if (n) tqs_out_str(o, " ");
      // VTK numbers points from 0 and the mesh from 1.
      tqs_out_int(o, l.node[n] - 1);
    }
    tqs_out_str(o, "\n");
  }
  tqs_out_str(o, "</DataArray>\n<DataArray type=\"Int64\" Name=\"offsets\" format=\"ascii\">\n");
  // An offset is the end of the cell in the connectivity array: with three nodes per line, 3, 6, 9
  // and so on.
  for (size_t e = 1; e <= lines.size(); ++e) ints(o, {static_cast<long long>(e) * nodes});
  tqs_out_str(o, "</DataArray>\n<DataArray type=\"UInt8\" Name=\"types\" format=\"ascii\">\n");
  for (size_t e = 0; e < lines.size(); ++e) ints(o, {in.mc.kind->vtk_cell});
  tqs_out_str(o, "</DataArray>\n</Cells>\n</Piece>\n</UnstructuredGrid>\n</VTKFile>\n");
  TQ_OUT_FLUSH(w, o);
}
