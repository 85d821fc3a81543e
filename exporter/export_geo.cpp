// The 2-D domain as a Gmsh script: every MC node a point, every segment a
// line kept whole, and a plane surface for each face that G's subdomain
// entries name (the library's face tracer finds them).
#include <algorithm>
#include <cmath>
#include <string>

#include "mesh_quality.h"
#include "export.h"

namespace {
constexpr const char* kModule = "tqexport_m";
constexpr int kSite = 60000;

// Why an entry names no surface, by face_problem_kind (nullptr: said nowhere).
const char* const kProblemTexts[FACE_PROBLEM_KINDS] = {
    "no such curve in the mesh; no surface",
    "the face on its left cannot be closed; no surface",
    "a clockwise loop with nothing around it: flip its flag; no surface",
    "the walk on its left encloses no area; no surface",
    nullptr,  // a face named again keeps the reference of the first entry
};
}  // namespace

void trace_export_faces(const export_input& in, domain_faces& d,
                        std::vector<std::string>& reports) {
  trace_faces(in.has_g ? in.g : g_data(), mc_curves(in.mc), d);
  reports.clear();
  for (const face_problem& p : d.problems) {
    const char* text = kProblemTexts[p.kind];
    if (text == nullptr) continue;
    const g_domain& entry = in.g.domaines[p.entry];
    // the curve may carry its name, of any length
    reports.push_back("tqexport: subdomain entry " + std::to_string(p.entry) + " (curve " +
                      numbered_curve(in.names, entry.curve) + ", orientation " +
                      std::to_string(entry.orientation) + ", reference " +
                      std::to_string(entry.reference) + "): " + text);
  }
}

namespace {
// The boundary as points and lines: every MC node a point (its length the
// node spacing), every line of the exports a straight line kept whole, the
// periodic pair's lines paired. first_line[i] is curve i's first line.
void point_boundary(tqs_out& o, const export_input& in, const std::vector<export_line>& pieces,
                    const export_periodic& pair, std::vector<int>& first_line) {
  const mc_data& c = in.mc;
  // the spacing at each node: its size over the kind's edge step, else its
  // shortest segment (measured only when a node has no size; -1 till then)
  std::vector<double> lc(c.np + 1, 0);
  bool lacking = false;
  for (int k = 1; k <= c.np; ++k) {
    double size = 0;
    if (in.has_hc && in.hc.isotropic()) {
      size = in.hc.size(k);
    } else if (in.has_hc) {
      size = smallest_size(in.hc.metric(k));
    }
    const bool sized = size > 0 && std::isfinite(size);
    lc[k] = sized ? size / in.mc.kind->step : -1;
    lacking = lacking || !sized;
  }
  if (lacking) {
    std::vector<double> shortest(c.np + 1, 0);
    for (int i = 1; i <= c.nsplines; ++i) {
      const mc_spline& s = c.splines[i];
      for (int k = 1; k < s.count; ++k) {
        const int a = s.points[k], b = s.points[k + 1];
        const double l =
            std::hypot(node_xy(c, b)[0] - node_xy(c, a)[0], node_xy(c, b)[1] - node_xy(c, a)[1]);
        for (int n : {a, b})
          if (l > 0 && (shortest[n] == 0 || l < shortest[n])) shortest[n] = l;
      }
    }
    for (int k = 1; k <= c.np; ++k)
      if (lc[k] == -1) lc[k] = shortest[k];
  }
  for (int k = 1; k <= c.np; ++k) {
    if (!(lc[k] > 0)) lc[k] = 1;  // an isolated node without size
    tqs_out_str(o, "Point(");
    tqs_out_int(o, k);
    tqs_out_str(o, ") = {");
    tqs_out_real(o, node_xy(c, k)[0]);
    tqs_out_str(o, ", ");
    tqs_out_real(o, node_xy(c, k)[1]);
    tqs_out_str(o, ", 0, ");
    tqs_out_real(o, lc[k]);
    tqs_out_str(o, "};\n");
  }

  int lines = 0;
  for (int i = 1, at = 0; i <= c.nsplines; ++i) {
    first_line[i] = lines + 1;
    for (; at < static_cast<int>(pieces.size()) && pieces[at].curve == i; ++at) {
      tqs_out_str(o, "Line(");
      tqs_out_int(o, ++lines);
      tqs_out_str(o, ") = {");
      tqs_out_int(o, pieces[at].node[0]);
      tqs_out_str(o, ", ");
      tqs_out_int(o, pieces[at].node[1]);
      tqs_out_str(o, "};\n");
    }
  }
  first_line[c.nsplines + 1] = lines + 1;
  if (lines > 0) {
    tqs_out_str(o, "Transfinite Curve {1:");
    tqs_out_int(o, lines);
    tqs_out_str(o, "} = 2;\n");
  }
  if (!pair.master) return;
  // each line of the slave takes the mesh of its line of the master, against
  // it when the two curves run opposite ways
  const int n = first_line[pair.slave + 1] - first_line[pair.slave];
  tqs_out_str(o, "Periodic Curve {");
  for (int t = 0; t < n; ++t) {
    if (t) tqs_out_str(o, ", ");
    tqs_out_int(o, first_line[pair.slave] + t);
  }
  tqs_out_str(o, "} = {");
  for (int t = 0; t < n; ++t) {
    if (t) tqs_out_str(o, ", ");
    tqs_out_int(o, pair.same_direction ? first_line[pair.master] + t
                                       : -(first_line[pair.master] + n - 1 - t));
  }
  tqs_out_str(o, "}");
  if (pair.affine) {
    tqs_out_str(o, " Affine {");
    for (int v = 0; v < 16; ++v) {
      if (v) tqs_out_str(o, ", ");
      tqs_out_real(o, pair.matrix[v]);
    }
    tqs_out_str(o, "}");
  }
  tqs_out_str(o, ";\n");
}
}  // namespace

void write_geo(tqw& w, FILE* f, const export_input& in, const std::vector<export_line>& lines,
               const domain_faces& d, const export_groups& groups, const export_periodic& pair) {
  const mc_data& c = in.mc;
  const tq_element& kind = *c.kind;
  tqs_out o = tqs_out_open(w, f);
  std::string mc_name, msh_name;
  tqs_part_name(w, w.env.adapt, "mc", mc_name);  // it fits: MC was read under it
  tqs_part_name(w, w.env.adapt, "msh", msh_name);
  msh_name = msh_name.substr(msh_name.find_last_of('/') + 1);  // beside the script
  char text[1024];
  std::snprintf(text, sizeof text,
                "// The 2-D domain of %s, written by tqexport: mesh it with\n"
                "//   gmsh -2 %s.%d.%d.geo\n",
                mc_name.c_str(), w.env.prefix, w.env.geom, w.env.adapt);
  tqs_out_str(o, text);
  // A quadratic kind's boundary is the curve mesh itself, read from the MSH
  // file: Gmsh keeps the mesh of a curve it reads, middle nodes included,
  // where it would place middle nodes of its own on lines or splines.
  std::vector<int> first_line(c.nsplines + 2, 1);
  if (kind.middle_nodes) {
    std::snprintf(text, sizeof text,
                  "// The curves are those of %s (tqexport writes it too), their quadratic\n"
                  "// lines kept whole, so the elements' boundary nodes are the curve mesh's.\n"
                  "Merge \"%s\";\n",
                  msh_name.c_str(), msh_name.c_str());
    tqs_out_str(o, text);
    for (int i = 1; i <= c.nsplines + 1; ++i) first_line[i] = i;
  } else {
    tqs_out_str(o,
                "// Every node of the curve mesh is a point and every segment a line kept whole,\n"
                "// so the elements' boundary nodes are the curve mesh's nodes.\n");
    point_boundary(o, in, lines, pair, first_line);
  }

  // the loops that the faces use, then the faces
  std::vector<int> loop_tag(d.loops.size(), 0);
  int loops = 0;
  const auto curve_loop = [&](int l) {
    if (loop_tag[l]) return;
    loop_tag[l] = ++loops;
    tqs_out_str(o, "Curve Loop(");
    tqs_out_int(o, loops);
    tqs_out_str(o, ") = {");
    bool first = true;
    for (int step : loop_steps(d, d.loops[l])) {
      const int i = step > 0 ? step : -step;
      const int n = first_line[i + 1] - first_line[i];
      for (int t = 0; t < n; ++t) {
        if (!first) tqs_out_str(o, ", ");
        first = false;
        tqs_out_int(o, step > 0 ? first_line[i] + t : -(first_line[i] + n - 1 - t));
      }
    }
    tqs_out_str(o, "};\n");
  };
  // each imposed point in the first face that holds it
  std::vector<int> imposed_in(c.nimposes + 1, 0);
  std::vector<std::vector<int>> imposed_of(d.faces.size());
  const face_curves curves = mc_curves(c);
  for (int k = 1; !d.faces.empty() && k <= c.nimposes; ++k) {
    const int s = face_holding(curves, d, node_xy(c, k));
    if (s < 0) continue;
    imposed_in[k] = s + 1;
    imposed_of[s].push_back(k);
  }
  for (size_t s = 0; s < d.faces.size(); ++s) {
    const domain_face& face = d.faces[s];
    curve_loop(face.outer);
    for (int h : face.holes) curve_loop(h);
    tqs_out_str(o, "Plane Surface(");
    tqs_out_int(o, static_cast<long long>(s) + 1);
    tqs_out_str(o, ") = {");
    tqs_out_int(o, loop_tag[face.outer]);
    for (int h : face.holes) {
      tqs_out_str(o, ", ");
      tqs_out_int(o, loop_tag[h]);
    }
    tqs_out_str(o, "};\n");
    for (int k : imposed_of[s]) {
      std::snprintf(text, sizeof text, "Point{%d} In Surface{%d};\n", k, imposed_in[k]);
      tqs_out_str(o, text);
    }
  }

  // the element kind: second order through the middle nodes of the
  // curves, quadrilaterals recombined from the triangles
  if (kind.middle_nodes) tqs_out_str(o, "Mesh.ElementOrder = 2;\n");
  if (kind.quadrilateral && !d.faces.empty()) {
    tqs_out_str(o, "Mesh.RecombinationAlgorithm = 1;\nRecombine Surface {:};\n");
    if (kind.middle_nodes && kind.nodes_face == 8)
      tqs_out_str(o, "Mesh.SecondOrderIncomplete = 1;\n");
  }

  // physical groups: the faces of each subdomain reference, the lines of
  // each curve reference, the points of each point reference
  const auto group = [&](int dim, int ref, int tag, const std::vector<int>& ranges) {
    static const char* const kKeywords[3] = {"Physical Point(\"", "Physical Curve(\"",
                                             "Physical Surface(\""};
    tqs_out_str(o, kKeywords[dim]);
    tqs_out_str(o, groups.name(dim, ref).c_str());
    tqs_out_str(o, "\", ");
    tqs_out_int(o, tag);
    tqs_out_str(o, ") = {");
    for (size_t r = 0; r < ranges.size(); r += 2) {
      if (r) tqs_out_str(o, ", ");
      tqs_out_int(o, ranges[r]);
      if (ranges[r + 1] > ranges[r]) {
        tqs_out_str(o, ":");
        tqs_out_int(o, ranges[r + 1]);
      }
    }
    tqs_out_str(o, "};\n");
  };
  reference_tags surface_tags;
  for (const domain_face& face : d.faces) surface_tags.refs.push_back(face.reference);
  std::sort(surface_tags.refs.begin(), surface_tags.refs.end());
  surface_tags.refs.erase(std::unique(surface_tags.refs.begin(), surface_tags.refs.end()),
                          surface_tags.refs.end());
  for (int ref : surface_tags.refs) {
    std::vector<int> ranges;
    for (size_t s = 0; s < d.faces.size(); ++s)
      if (d.faces[s].reference == ref) ranges.insert(ranges.end(), {int(s) + 1, int(s) + 1});
    group(2, ref, surface_tags.tag(ref), ranges);
  }
  if (kind.middle_nodes) {  // the curve and point groups come with the MSH file
    TQ_OUT_FLUSH(w, o);
    return;
  }
  const reference_tags curve_tags = curve_references(in);
  for (int ref : curve_tags.refs) {
    std::vector<int> ranges;
    for (int i = 1; i <= c.nsplines; ++i)
      if (curve_reference(in, i) == ref && first_line[i + 1] > first_line[i])
        ranges.insert(ranges.end(), {first_line[i], first_line[i + 1] - 1});
    if (!ranges.empty()) group(1, ref, curve_tags.tag(ref), ranges);
  }
  // the points the 2-D mesh keeps as nodes: the imposed nodes inside a
  // face and every curve end
  const reference_tags point_tags = point_references(in);
  for (int ref : point_tags.refs) {
    std::vector<int> ranges;
    for (int k = 1; k <= c.nimposes + c.nextremites; ++k)
      if ((k > c.nimposes || imposed_in[k]) && point_reference(in, k) == ref)
        ranges.insert(ranges.end(), {k, k});
    if (!ranges.empty()) group(0, ref, point_tags.tag(ref), ranges);
  }
  TQ_OUT_FLUSH(w, o);
}
