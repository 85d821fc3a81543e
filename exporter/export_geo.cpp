// The 2-D domain as a Gmsh script: every MC node a point, every segment a
// line kept whole, and a plane surface for each face that G's subdomain
// entries name. A face is traced by walking along the named curve in its
// direction and, at each end node, taking the curve that turns most to the
// left, until the walk closes; it is the region on the left of that walk.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "tqexport.h"

namespace {
constexpr const char* kModule = "tqview_m";
constexpr int kSite = 60000;

// Half-edges: curve i walked along is 2(i-1), against it 2(i-1)+1.
int half(int curve, bool along) { return 2 * (curve - 1) + (along ? 0 : 1); }
int curve_of(int h) { return h / 2 + 1; }
bool along(int h) { return h % 2 == 0; }

// The walks along the curves of a mesh.
struct walker {
  const mc_data& c;
  std::vector<std::vector<int>> leaving;  // per node, the half-edges that start there (by next)

  explicit walker(const mc_data& mesh, bool junctions = false) : c(mesh) {
    if (!junctions) return;
    leaving.resize(mesh.np + 1);
    for (int i = 1; i <= c.nsplines; ++i) {
      const mc_spline& s = c.splines[i];
      if (s.count < 2) continue;
      leaving[s.points[1]].push_back(half(i, true));
      leaving[s.points[s.count]].push_back(half(i, false));
    }
  }
  // The node at position k of half-edge h's walk (k from 1).
  int node(int h, int k) const {
    const mc_spline& s = c.splines[curve_of(h)];
    return along(h) ? s.points[k] : s.points[s.count + 1 - k];
  }
  int count(int h) const { return c.splines[curve_of(h)].count; }
  void direction(int a, int b, double d[2]) const {
    const double* p = node_xy(c, a);
    const double* q = node_xy(c, b);
    d[0] = q[0] - p[0];
    d[1] = q[1] - p[1];
  }
  // The half-edge that turns most to the left after h; going back along h
  // itself only at a dead end.
  int next(int h) const {
    const int n = count(h), end = node(h, n);
    double in[2];
    direction(node(h, n - 1), end, in);
    const int back = h ^ 1;
    int best = back;
    double best_turn = -HUGE_VAL;
    for (int o : leaving[end]) {
      if (o == back) continue;
      double out[2];
      direction(end, node(o, 2), out);
      const double turn = std::atan2(in[0] * out[1] - in[1] * out[0], in[0] * out[0] + in[1] * out[1]);
      if (turn > best_turn) {
        best_turn = turn;
        best = o;
      }
    }
    return best;
  }
};

int find(std::vector<int>& parent, int x) {
  while (parent[x] != x) x = parent[x] = parent[parent[x]];
  return x;
}

// A node of a loop, to test where the loop lies.
const double* some_node(const export_input& in, const walker& wk, const face_loop& l) {
  const int h = l.steps[0] > 0 ? half(l.steps[0], true) : half(-l.steps[0], false);
  return node_xy(in.mc, wk.node(h, 1));
}

// The innermost counter-clockwise loop of another component around loop l
// (-1: none).
int innermost_around(const export_input& in, const walker& wk, const domain_faces& d, int l) {
  const double* p = some_node(in, wk, d.loops[l]);
  int best = -1;
  for (int o = 0; o < static_cast<int>(d.loops.size()); ++o) {
    const face_loop& L = d.loops[o];
    if (L.area <= 0 || L.component == d.loops[l].component) continue;
    if (p[0] < L.box[0] || p[0] > L.box[2] || p[1] < L.box[1] || p[1] > L.box[3]) continue;
    if (!inside_loop(in, L, p)) continue;
    if (best < 0 || L.area < d.loops[best].area) best = o;
  }
  return best;
}

// Every node of a loop in walking order (each step's last node is the next
// step's first and is taken once).
template <class F>
void loop_nodes(const walker& wk, const face_loop& l, F f) {
  for (int step : l.steps) {
    const int h = step > 0 ? half(step, true) : half(-step, false);
    for (int k = 1; k < wk.count(h); ++k) f(wk.node(h, k));
  }
}

// Every side (a, b) of a loop, the closing one last.
template <class F>
void loop_sides(const walker& wk, const face_loop& l, F side) {
  int first = 0, previous = 0;
  loop_nodes(wk, l, [&](int k) {
    if (first == 0)
      first = k;
    else
      side(previous, k);
    previous = k;
  });
  if (first != 0) side(previous, first);
}
}  // namespace

bool inside_loop(const export_input& in, const face_loop& loop, const double p[2]) {
  const walker wk(in.mc);
  bool inside = false;
  loop_sides(wk, loop, [&](int a, int b) {
    const double* u = node_xy(in.mc, a);
    const double* v = node_xy(in.mc, b);
    if ((u[1] > p[1]) != (v[1] > p[1]) &&
        p[0] < u[0] + (p[1] - u[1]) * (v[0] - u[0]) / (v[1] - u[1]))
      inside = !inside;
  });
  return inside;
}

void trace_faces(const export_input& in, domain_faces& d) {
  const mc_data& c = in.mc;
  const walker wk(c, true);
  const int halves = 2 * c.nsplines;
  std::vector<int> loop_of(halves, -1);
  std::vector<int> parent(c.np + 1);
  std::iota(parent.begin(), parent.end(), 0);
  for (int i = 1; i <= c.nsplines; ++i)
    if (c.splines[i].count >= 2)
      parent[find(parent, c.splines[i].points[1])] = find(parent, c.splines[i].points[c.splines[i].count]);

  for (int h0 = 0; h0 < halves; ++h0) {
    if (loop_of[h0] >= 0 || wk.count(h0) < 2) continue;
    face_loop l;
    const int id = static_cast<int>(d.loops.size());
    int h = h0;
    bool closed = false;
    for (int steps = 0; steps <= halves; ++steps) {
      if (loop_of[h] >= 0) break;  // met another walk: this one does not close
      loop_of[h] = id;
      l.steps.push_back(along(h) ? curve_of(h) : -curve_of(h));
      h = wk.next(h);
      if (h == h0) {
        closed = true;
        break;
      }
    }
    if (!closed) l.steps.clear();  // marks a walk that does not close
    double twice = 0;
    l.box[0] = l.box[1] = HUGE_VAL;
    l.box[2] = l.box[3] = -HUGE_VAL;
    loop_sides(wk, l, [&](int a, int b) {
      const double* p = node_xy(c, a);
      const double* q = node_xy(c, b);
      twice += p[0] * q[1] - q[0] * p[1];
      l.box[0] = std::fmin(l.box[0], p[0]);
      l.box[1] = std::fmin(l.box[1], p[1]);
      l.box[2] = std::fmax(l.box[2], p[0]);
      l.box[3] = std::fmax(l.box[3], p[1]);
    });
    l.area = twice / 2;
    l.component = find(parent, wk.node(h0, 1));
    d.loops.push_back(l);
  }

  // the loop around each clockwise loop, found once (-2: not yet)
  std::vector<int> around(d.loops.size(), -2);
  const auto container = [&](int l) {
    if (around[l] == -2) around[l] = innermost_around(in, wk, d, l);
    return around[l];
  };
  for (int e = 1; in.has_g && e <= in.g.ndomaines; ++e) {
    const g_domain& entry = in.g.domaines[e];
    char why[200];
    const auto report = [&](const char* text) {
      std::snprintf(why, sizeof why, "tqexport: subdomain entry %d (curve %d, orientation %d, reference %d): %s",
                    e, entry.curve, entry.orientation, entry.reference, text);
      d.reports.push_back(why);
    };
    if (entry.curve < 1 || entry.curve > c.nsplines || c.splines[entry.curve].count < 2) {
      report("no such curve in the mesh; no surface");
      continue;
    }
    const int l = loop_of[half(entry.curve, entry.orientation == 1)];
    if (d.loops[l].steps.empty()) {
      report("the face on its left cannot be closed; no surface");
      continue;
    }
    int outer = l;
    if (d.loops[l].area <= 0) {
      outer = container(l);
      if (outer < 0) {
        report(d.loops[l].area < 0 ? "a clockwise loop with nothing around it; no surface"
                                   : "the walk on its left encloses no area; no surface");
        continue;
      }
    }
    if (std::any_of(d.faces.begin(), d.faces.end(),
                    [&](const domain_face& f) { return f.outer == outer; }))
      continue;  // named already
    domain_face f = {outer, {}, entry.reference};
    for (int h = 0; h < static_cast<int>(d.loops.size()); ++h)
      if (d.loops[h].area < 0 && !d.loops[h].steps.empty() && container(h) == outer)
        f.holes.push_back(h);
    d.faces.push_back(f);
  }
}

void write_geo(tqw& w, FILE* f, const export_input& in, const domain_faces& d) {
  const mc_data& c = in.mc;
  const walker wk(c);
  tqs_out o = tqs_out_open(w, f);
  char text[1024];
  std::snprintf(text, sizeof text,
                "// The 2-D domain of %s%s.%d.%d.mc, written by tqexport: mesh it with\n"
                "//   gmsh -2 %s.%d.%d.geo\n"
                "// Every node of the curve mesh is a point and every segment a line kept whole,\n"
                "// so the triangles' boundary nodes are the curve mesh's nodes.\n",
                w.directory, w.env.prefix, w.env.geom, w.env.adapt, w.env.prefix, w.env.geom,
                w.env.adapt);
  tqs_out_str(o, text);

  // the spacing at each node: its size over the kind's edge step, else its
  // shortest segment
  std::vector<double> lc(c.np + 1, 0);
  for (int i = 1; i <= c.nsplines; ++i) {
    const mc_spline& s = c.splines[i];
    for (int k = 1; k < s.count; ++k) {
      const int a = s.points[k], b = s.points[k + 1];
      const double l = std::hypot(node_xy(c, b)[0] - node_xy(c, a)[0], node_xy(c, b)[1] - node_xy(c, a)[1]);
      for (int n : {a, b})
        if (l > 0 && (lc[n] == 0 || l < lc[n])) lc[n] = l;
    }
  }
  for (int k = 1; k <= c.np; ++k) {
    double size = 0;
    if (in.has_hc && in.hc.imax_carte == 1) {
      size = in.hc.carte[k];
    } else if (in.has_hc) {
      const double* m = &in.hc.carte[3 * (k - 1)];
      const double half_trace = (m[0] + m[2]) / 2, det = m[0] * m[2] - m[1] * m[1];
      const double largest = half_trace + std::sqrt(std::fmax(0.0, half_trace * half_trace - det));
      size = largest > 0 ? 1 / std::sqrt(largest) : 0;
    }
    if (size > 0 && std::isfinite(size)) lc[k] = size / in.kind->step;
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

  // a line per segment, numbered curve after curve
  std::vector<int> first_line(c.nsplines + 2, 1);
  int lines = 0;
  for (int i = 1; i <= c.nsplines; ++i) {
    const mc_spline& s = c.splines[i];
    first_line[i] = lines + 1;
    for (int k = 1; k < s.count; ++k) {
      tqs_out_str(o, "Line(");
      tqs_out_int(o, ++lines);
      tqs_out_str(o, ") = {");
      tqs_out_int(o, s.points[k]);
      tqs_out_str(o, ", ");
      tqs_out_int(o, s.points[k + 1]);
      tqs_out_str(o, "};\n");
    }
  }
  first_line[c.nsplines + 1] = lines + 1;
  if (lines > 0) {
    tqs_out_str(o, "Transfinite Curve {1:");
    tqs_out_int(o, lines);
    tqs_out_str(o, "} = 2;\n");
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
    for (int step : d.loops[l].steps) {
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
  std::vector<int> imposed_in(c.nimposes + 1, 0);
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
    const double* box = d.loops[face.outer].box;
    for (int k = 1; k <= c.nimposes; ++k) {
      const double* p = node_xy(c, k);
      if (imposed_in[k] || p[0] < box[0] || p[0] > box[2] || p[1] < box[1] || p[1] > box[3]) continue;
      if (!inside_loop(in, d.loops[face.outer], p)) continue;
      bool in_hole = false;
      for (int h : face.holes) in_hole = in_hole || inside_loop(in, d.loops[h], node_xy(c, k));
      if (in_hole) continue;
      imposed_in[k] = static_cast<int>(s) + 1;
      std::snprintf(text, sizeof text, "Point{%d} In Surface{%d};\n", k, imposed_in[k]);
      tqs_out_str(o, text);
    }
  }

  // physical groups: a surface per subdomain reference, a curve per curve
  // reference
  const reference_tags curve_tags = curve_references(in);
  reference_tags surface_tags;
  for (const domain_face& face : d.faces) surface_tags.refs.push_back(face.reference);
  std::sort(surface_tags.refs.begin(), surface_tags.refs.end());
  surface_tags.refs.erase(std::unique(surface_tags.refs.begin(), surface_tags.refs.end()),
                          surface_tags.refs.end());
  for (int ref : surface_tags.refs) {
    std::snprintf(text, sizeof text, "Physical Surface(\"reference %d\", %d) = {", ref,
                  surface_tags.tag(ref));
    tqs_out_str(o, text);
    bool first = true;
    for (size_t s = 0; s < d.faces.size(); ++s) {
      if (d.faces[s].reference != ref) continue;
      if (!first) tqs_out_str(o, ", ");
      first = false;
      tqs_out_int(o, static_cast<long long>(s) + 1);
    }
    tqs_out_str(o, "};\n");
  }
  for (int ref : curve_tags.refs) {
    std::snprintf(text, sizeof text, "Physical Curve(\"reference %d\", %d) = {", ref,
                  curve_tags.tag(ref));
    tqs_out_str(o, text);
    bool first = true;
    for (int i = 1; i <= c.nsplines; ++i) {
      if (curve_reference(in, i) != ref || first_line[i + 1] == first_line[i]) continue;
      if (!first) tqs_out_str(o, ", ");
      first = false;
      tqs_out_int(o, first_line[i]);
      if (first_line[i + 1] - 1 > first_line[i]) {
        tqs_out_str(o, ":");
        tqs_out_int(o, first_line[i + 1] - 1);
      }
    }
    tqs_out_str(o, "};\n");
  }
  bool any = false;
  for (int k = 1; k <= c.nimposes; ++k) {
    if (!imposed_in[k]) continue;
    tqs_out_str(o, any ? ", " : "Physical Point(\"imposed points\", 1) = {");
    tqs_out_int(o, k);
    any = true;
  }
  if (any) tqs_out_str(o, "};\n");
  TQ_OUT_FLUSH(w, o);
}
