// Quality of a curve mesh: the length of every element edge in its size map,
// and the problems a surface mesher would trip on, found through the grid of
// curve runs (no pass over all segments per segment or per node).
#include <algorithm>
#include <cmath>
#include <cstdarg>

#include "curve_runs.h"
#include "mesh_quality.h"
#include "size_law.h"
#include "text.h"
#include "view.h"

namespace {
const char* const kProblemNames[PROBLEM_KINDS] = {"crossing segments",
                                                  "zero-length segments",
                                                  "nodes too close to a segment",
                                                  "curves without enough element edges",
                                                  "subdomain entries surely wrong",
                                                  "imposed points the 2-D mesh will not hold"};

// Locations printed per kind of problem.
constexpr int kPrintedLocations = 5;
// Segments of a curve whose box the close-node check tests before them.
constexpr int kBlockSegments = 4;

double distance(const mc_data& c, int a, int b) {
  const double* p = node_xy(c, a);
  const double* q = node_xy(c, b);
  return std::hypot(q[0] - p[0], q[1] - p[1]);
}

void add_problem(view_quality& q, int kind, double x, double y, const char* fmt, ...)
    __attribute__((format(printf, 5, 6)));
void add_problem(view_quality& q, int kind, double x, double y, const char* fmt, ...) {
  if (++q.problem_count[kind] > kProblemsKept) return;
  char text[600];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  q.problems.push_back({kind, x, y, text});
}

// Counts a problem of kind past the kept ones (the caller builds no text for
// it) and says so.
bool counted_only(view_quality& q, int kind) {
  if (q.problem_count[kind] < kProblemsKept) return false;
  ++q.problem_count[kind];
  return true;
}

double badness(double ratio) { return std::fabs(std::log(ratio)); }

// The median, least and greatest of the finite positive ratios (in any order).
void ratio_figures(view_quality& q, std::vector<double>& finite) {
  if (finite.empty()) return;
  const size_t mid = finite.size() / 2;
  std::nth_element(finite.begin(), finite.begin() + mid, finite.end());
  q.median = finite[mid];
  const auto range = std::minmax_element(finite.begin(), finite.end());
  q.min = *range.first;
  q.max = *range.second;
}

// Every element edge: its ratio, the zero-length segments, the empty curves,
// and the worst edges.
void measure_edges(tqw& w, const view_layers& v, view_quality& q) {
  const mc_data& c = v.mc;
  const int step = q.step;
  q.curve_worst.assign(c.nsplines + 1, NAN);
  const size_t all = (static_cast<size_t>(c.ninterior) + c.nsplines) / step + 1;
  tqs_room(q.bin, all);
  struct ranked {
    double bad;  // the badness of e's ratio
    view_edge e;
  };
  struct worse {
    bool operator()(const ranked& a, const ranked& b) const { return a.bad > b.bad; }
  };
  first_of<ranked, kWorstEdges, worse> worst_edges;
  std::vector<double> finite;  // the finite positive ratios
  tqs_room(finite, all);
  for (int is = 1; is <= c.nsplines; ++is) {
    const mc_spline& sp = c.splines[is];
    const int units = sp.count >= 2 ? (sp.count - 1) / step : 0;
    q.edges += units;
    q.segments += std::max(0, sp.count - 1);
    for (int k = 1; k <= sp.count - 1; ++k) {
      // (a length of 0 is a difference of 0 along x and y)
      const double* a = node_xy(c, sp.points[k]);
      const double* b = node_xy(c, sp.points[k + 1]);
      if (sp.points[k] == sp.points[k + 1] || (b[0] - a[0] == 0 && b[1] - a[1] == 0)) {
        add_problem(q, PROBLEM_ZERO, a[0], a[1], "curve %s: segment %d-%d has zero length",
                    curve_label(v, is).c_str(), sp.points[k], sp.points[k + 1]);
      }
    }
    const bool closed = sp.count >= 2 && sp.points[1] == sp.points[sp.count];
    if (units == 0 || (closed && units < 3)) {
      const double* p = sp.count >= 1 ? node_xy(c, sp.points[1]) : nullptr;
      add_problem(q, PROBLEM_EMPTY, p ? p[0] : 0, p ? p[1] : 0, "curve %s has %d element edge%s%s",
                  curve_label(v, is).c_str(), units, units == 1 ? "" : "s",
                  closed ? " and is closed (3 at least)" : "");
    }
    double& worst = q.curve_worst[is];
    double worst_bad = 0;  // badness(worst)
    for (int u = 0; u < units; ++u) {
      const int j = 1 + u * step;
      const double r = q.sized ? edge_ratio(w.env.metric_interpol, c, v.hc, sp, j, step) : NAN;
      if (!std::isfinite(r) || r <= 0) {
        q.bin.push_back(kRatioBins);
        continue;
      }
      const double l = std::log2(r);  // the colour bin's and the histogram's
      q.bin.push_back(static_cast<unsigned char>(ratio_bin_of_log2(l)));
      ++q.histogram[histogram_bin_of_log2(l)];
      finite.push_back(r);
      const double bad = badness(r);
      worst_edges.add({bad, {is, j, r}});
      if (std::isnan(worst) || bad > worst_bad) {
        worst = r;
        worst_bad = bad;
      }
    }
  }
  worst_edges.finish();
  q.worst.clear();
  for (int k = 0; k < worst_edges.count; ++k) q.worst.push_back(worst_edges.heap[k].e);
  ratio_figures(q, finite);
}

void find_crossings(const view_layers& v, const std::vector<curve_run>& runs,
                    const std::vector<grid_box>& boxes, const box_grid& grid, view_quality& q) {
  std::vector<segment_crossing> found;
  find_segment_crossings(v.mc, runs, boxes, grid, found);
  for (const segment_crossing& x : found)
    if (!counted_only(q, PROBLEM_CROSSING))
      add_problem(q, PROBLEM_CROSSING, x.x, x.y,
                  "curve %s segment %d-%d meets curve %s segment %d-%d",
                  curve_label(v, x.curve_a).c_str(), x.a0, x.a1, curve_label(v, x.curve_b).c_str(),
                  x.b0, x.b1);
}

// The nodes that lie closer than a tenth of their size to a segment that
// does not hold them; without sizes, a node's size is its shortest segment
// of some length. Each node reports the first such segment in curve order.
// The segments are taken by blocks of kBlockSegments along each curve,
// whose boxes a grid indexes; a block or a segment whose box lies farther
// from the node than its tolerance, widened far beyond the rounding of the
// distance (1e-9 of the tolerance and 1e-12 of the largest coordinate of
// the runs' boxes), cannot give a distance below the tolerance and is
// passed over.
void find_close_nodes(const view_layers& v, const std::vector<grid_box>& run_boxes,
                      view_quality& q) {
  const mc_data& c = v.mc;
  std::vector<double> shortest;
  if (!q.sized) {
    shortest.assign(c.np + 1, 0);
    for (int is = 1; is <= c.nsplines; ++is) {
      const mc_spline& sp = c.splines[is];
      for (int k = 1; k <= sp.count - 1; ++k) {
        const int a = sp.points[k], b = sp.points[k + 1];
        const double l = distance(c, a, b);
        if (l == 0) continue;  // zero-length segments are reported as such
        for (int n : {a, b})
          if (shortest[n] == 0 || l < shortest[n]) shortest[n] = l;
      }
    }
  }
  const double* size = q.sized ? q.node_size : shortest.data();
  // the blocks, curve after curve, each from segment 1 + b kBlockSegments of
  // its curve: their boxes (of the coordinates read, all finite), curves and
  // first segments; the order of the blocks is the order of the segments
  std::vector<grid_box> blocks;
  struct block_start {
    int curve, first;
  };
  std::vector<block_start> block_at;
  size_t nblocks = 0;
  for (int is = 1; is <= c.nsplines; ++is)
    nblocks += static_cast<size_t>(std::max(0, c.splines[is].count - 1) + kBlockSegments - 1) /
               kBlockSegments;
  tqs_room(blocks, nblocks);
  tqs_room(block_at, nblocks);
  for (int is = 1; is <= c.nsplines; ++is) {
    const mc_spline& sp = c.splines[is];
    for (int k = 1; k < sp.count; k += kBlockSegments) {
      grid_box b;
      for (int i = k; i <= std::min(k + kBlockSegments, sp.count); ++i)
        b.extend(node_xy(c, sp.points[i]));
      blocks.push_back(b);
      block_at.push_back({is, k});
    }
  }
  box_grid grid;
  grid_build(grid, blocks);
  double largest = 0;  // of the coordinates of the runs' boxes (finite, as every coordinate)
  for (const grid_box& b : run_boxes)
    largest = std::max(largest, std::max(std::max(std::fabs(b.x0), std::fabs(b.x1)),
                                         std::max(std::fabs(b.y0), std::fabs(b.y1))));
  // the blocks listed in the cells a query meets depend on those cells only:
  // a node whose query meets the cells of the last one takes its blocks
  std::vector<int> found;
  long long cells[4] = {0, 0, -1, -1};  // the cells of found: none yet
  for (int N = 1; N <= c.np; ++N) {
    const double tol = size[N] / 10;
    if (!(tol > 0)) continue;
    const double* x = node_xy(c, N);
    const double reach =
        tol * (1 + 1e-9) + 1e-12 * std::max(largest, std::max(std::fabs(x[0]), std::fabs(x[1])));
    // a segment with both ends beyond one of these lies beyond reach
    const double left = x[0] - reach, right = x[0] + reach;
    const double below = x[1] - reach, above = x[1] + reach;
    long long at[4];
    grid_cell(grid, left, below, &at[0], &at[1]);
    grid_cell(grid, right, above, &at[2], &at[3]);
    if (!std::equal(at, at + 4, cells)) {
      found.clear();
      grid_query(grid, grid_box{left, below, right, above}, [&](int b) { found.push_back(b); });
      std::sort(found.begin(), found.end());
      found.erase(std::unique(found.begin(), found.end()), found.end());
      std::copy(at, at + 4, cells);
    }
    bool near = false;
    for (size_t fi = 0; fi < found.size() && !near; ++fi) {
      const grid_box& bb = blocks[found[fi]];
      if (bb.x1 < left || bb.x0 > right || bb.y1 < below || bb.y0 > above) continue;
      const int curve = block_at[found[fi]].curve;
      const mc_spline& sp = c.splines[curve];
      const int first = block_at[found[fi]].first;
      const int stop = std::min(first + kBlockSegments, sp.count);
      for (int k = first; k < stop && !near; ++k) {
        const int A = sp.points[k], B = sp.points[k + 1];
        if (A == N || B == N) continue;
        const double* a = node_xy(c, A);
        const double* b = node_xy(c, B);
        if ((a[0] < left && b[0] < left) || (a[0] > right && b[0] > right) ||
            (a[1] < below && b[1] < below) || (a[1] > above && b[1] > above))
          continue;
        double t, d2;
        PointEdge2d(x, a, b, &t, &d2);
        if (d2 < tol * tol) {
          near = true;
          if (!counted_only(q, PROBLEM_CLOSE))
            add_problem(q, PROBLEM_CLOSE, x[0], x[1],
                        "node %s lies %.3g from segment %d-%d of curve %s (its size %.3g)",
                        node_label(v, c, N).c_str(), std::sqrt(d2), A, B,
                        curve_label(v, curve).c_str(), size[N]);
        }
      }
    }
  }
}

// HC at the fixed nodes against the map asked: HG at iteration 0 (unless
// tqmc set it aside, as the library decides), H above; both scaled by the
// kind's factor as tqmc scales them. The fixed nodes are the imposed nodes
// then the curve ends, as the run numbers them; MC written without its
// imposed nodes starts at the ends.
void compare_asked_sizes(tqw& w, const view_layers& v, view_quality& q) {
  view_sizes& s = q.sizes;
  const int adapt = w.env.adapt;
  if (!v.has_mc || !v.has_hc) return;
  const h_data* asked = adapt == 0 && v.has_hg && v.has_g ? &v.hg
                        : adapt > 0 && v.has_h            ? &v.h
                                                          : nullptr;
  if (asked == nullptr) return;
  tqs_part_name(w, adapt == 0 ? 0 : adapt - 1, adapt == 0 ? "hg" : "h", s.map);
  const mc_data& c = v.mc;
  s.imposed = v.has_g ? v.g.nimposes : v.has_smo ? v.smo.nimposes : c.nimposes;
  s.ends = v.has_g ? v.g.nextremites : v.has_smo ? v.smo.nextremites : c.nextremites;
  const int skipped = s.imposed - c.nimposes;
  if (c.nextremites != s.ends || (skipped != 0 && c.nimposes != 0) ||
      c.nimposes + c.nextremites > c.np) {
    s.state = ASKED_UNMATCHED;
    return;
  }
  if (adapt == 0) {
    points_without_size(v.g, v.hg, s.lacking);
    if (!s.lacking.empty()) {
      for (int p : s.lacking) s.lacking_labels.push_back(point_label(v, p));
      s.state = ASKED_SET_ASIDE;
      return;
    }
  }
  s.state = ASKED_COMPARED;
  s.factor = edge_size_factor(c.kind);
  double farthest = 0;
  for (int k = 1; k <= c.nimposes + c.nextremites; ++k) {
    const int point = fixed_point(v, c, k);
    const int a = adapt == 0 ? point : k + skipped;  // H numbers the fixed nodes as the run
    const double ratio = size_ratio_to_asked(*asked, a, s.factor, v.hc, k);
    if (!std::isfinite(ratio)) continue;
    ++s.compared;
    if (!(std::fabs(ratio - 1) > kAskedTolerance)) continue;
    const double want =
        asked->isotropic() ? asked->size(a) * s.factor : smallest_size(asked->metric(a)) * s.factor;
    const double got = v.hc.isotropic() ? v.hc.size(k) : smallest_size(v.hc.metric(k));
    if (badness(ratio) > farthest) {
      farthest = badness(ratio);
      s.largest = static_cast<int>(s.off.size());
    }
    s.off.push_back({k, point, want, got, ratio, node_label(v, c, k)});
  }
}

// The faces of the subdomain entries, traced on MC (else SMO), and what is
// surely wrong in the entries and the imposed points, as the library checks
// them.
void trace_view_faces(const view_layers& v, view_quality& q) {
  if (!v.has_g || (!v.has_mc && !v.has_smo)) return;
  const mc_data& c = v.has_mc ? v.mc : v.smo;
  if (c.nsplines < v.g.nsplines) return;  // not the curves of this G
  q.face_mesh = &c;
  if (v.g.ndomaines == 0) return;  // no face named: nothing to trace or check
  const face_curves curves = mc_curves(c);
  trace_faces(v.g, curves, q.faces);
  check_subdomains(v.g, curves, q.faces, q.entry_problems);
  for (const subdomain_problem& p : q.entry_problems) {
    if (p.kind == POINT_OUTSIDE_FACES || p.kind == POINT_ON_CURVE) {
      const int point = p.points.front();
      const double* xy = &v.g.coor[2 * (point - 1)];
      if (p.kind == POINT_OUTSIDE_FACES)
        add_problem(q, PROBLEM_IMPOSED, xy[0], xy[1],
                    "imposed point %s lies outside every named face",
                    point_label(v, point).c_str());
      else
        add_problem(q, PROBLEM_IMPOSED, xy[0], xy[1],
                    "imposed point %s lies on curve %s without being a node of it",
                    point_label(v, point).c_str(), curve_label(v, p.curves.front()).c_str());
      continue;
    }
    const g_domain& entry = v.g.domaines[p.entry];
    const mc_spline& first = c.splines[entry.curve];  // the check speaks of traced entries only
    const double* xy = node_xy(c, first.points[1]);
    char entry_text[300];
    std::snprintf(entry_text, sizeof entry_text, "subdomain entry %d (curve %s, reference %d)",
                  p.entry, curve_label(v, entry.curve).c_str(), entry.reference);
    if (p.kind == SUBDOMAIN_FLIP_FLAG) {
      add_problem(q, PROBLEM_ENTRY, xy[0], xy[1],
                  "%s: its walk closes clockwise with nothing around it: flip its flag",
                  entry_text);
    } else if (p.kind == SUBDOMAIN_OPEN_WALK) {
      std::string ends;
      for (size_t i = 0; i < p.points.size() && i < kPrintedLocations; ++i)
        ends += (i ? ", " : "") + node_label(v, c, p.points[i]) +
                (p.curves[i] > 0 ? " of curve " + curve_label(v, p.curves[i]) : "");
      xy = node_xy(c, p.points.front());
      add_problem(q, PROBLEM_ENTRY, xy[0], xy[1],
                  "%s: its walk does not close; free curve end%s at node%s %s%s", entry_text,
                  p.points.size() == 1 ? "" : "s", p.points.size() == 1 ? "" : "s", ends.c_str(),
                  p.points.size() > kPrintedLocations ? ", ..." : "");
    } else if (p.kind == SUBDOMAIN_OTHER_REFERENCE) {
      add_problem(q, PROBLEM_ENTRY, xy[0], xy[1],
                  "%s names the face of entry %d again, whose reference %d holds", entry_text,
                  p.other_entry, v.g.domaines[p.other_entry].reference);
    } else if (p.kind == SUBDOMAIN_INSIDE_UNNAMED) {
      add_problem(q, PROBLEM_ENTRY, xy[0], xy[1],
                  "%s: its face lies inside a part that no entry names (within curve %s), which "
                  "is not meshed",
                  entry_text, curve_label(v, p.curves.back()).c_str());
    }
  }
}

void print_sizes(tqw& w, const view_sizes& s, const tq_element* kind) {
  const std::string map = tqs_shown(s.map);
  if (s.state == ASKED_SET_ASIDE) {
    std::string points;
    for (size_t i = 0; i < s.lacking.size() && i < kPrintedLocations; ++i)
      points += (i ? ", " : "") + s.lacking_labels[i];
    if (s.lacking.size() == 1)
      tqs_log(w,
              "sizes asked: tqmc set %s aside: point %s of G stays a node and has no size; the "
              "sizes are the curvature's\n",
              map.c_str(), points.c_str());
    else
      tqs_log(w,
              "sizes asked: tqmc set %s aside: %d points of G that stay nodes have no size "
              "(points %s%s); the sizes are the curvature's\n",
              map.c_str(), static_cast<int>(s.lacking.size()), points.c_str(),
              s.lacking.size() > kPrintedLocations ? ", ..." : "");
  } else if (s.state == ASKED_UNMATCHED) {
    tqs_log(w,
            "sizes asked: not compared with %s: the curve mesh's fixed nodes are not the run's %d "
            "imposed and %d end points\n",
            map.c_str(), s.imposed, s.ends);
  } else if (s.state == ASKED_COMPARED) {
    char doubled[64] = "";
    if (s.factor != 1)
      std::snprintf(doubled, sizeof doubled, " (its sizes times %g for %s)", s.factor, kind->name);
    tqs_log(w, "sizes not as asked: %d of %d fixed nodes differ from %s%s by more than 1%%\n",
            static_cast<int>(s.off.size()), s.compared, map.c_str(), doubled);
    if (s.largest >= 0) {
      const asked_node& n = s.off[s.largest];
      tqs_log(w, "  the largest departure: node %s, size %.6g where %.6g was asked (%+.1f%%)\n",
              n.label.c_str(), n.given, n.asked, 100 * (n.ratio - 1));
    }
  }
}
// The count of problems, then each kind with its count and first locations.
void print_problems(tqw& w, const view_quality& q, int total) {
  tqs_log(w, "problems: %d\n", total);
  for (int k = 0; k < PROBLEM_KINDS; ++k) {
    tqs_log(w, "  %s: %d\n", kProblemNames[k], q.problem_count[k]);
    int shown = 0;
    for (const view_problem& p : q.problems) {
      if (p.kind != k) continue;
      if (++shown > kPrintedLocations) break;
      tqs_log(w, "    at (%.6g, %.6g): %s\n", p.x, p.y, p.text.c_str());
    }
    if (q.problem_count[k] > kPrintedLocations)
      tqs_log(w, "    ... and %d more\n", q.problem_count[k] - kPrintedLocations);
  }
}
}  // namespace

const char* problem_name(int kind) { return kProblemNames[kind]; }

std::string curve_label(const view_layers& v, int curve) { return numbered_curve(v.names, curve); }

std::string point_label(const view_layers& v, int point) { return numbered_point(v.names, point); }

std::string node_label(const view_layers& v, const mc_data& c, int k) {
  const int point = fixed_point(v, c, k);
  const std::string named = point > 0 ? point_label(v, point) : "";
  const size_t open = named.find(" (");
  return std::to_string(k) + (open == std::string::npos ? "" : named.substr(open));
}

int fixed_point(const view_layers& v, const mc_data& c, int k) {
  if (!v.has_g) return 0;
  const g_data& g = v.g;
  const int skipped = g.nimposes - c.nimposes;  // MC may be written without its imposed nodes
  if (c.nextremites != g.nextremites || (skipped != 0 && c.nimposes != 0)) return 0;
  if (k < 1 || k > c.nimposes + c.nextremites) return 0;
  const int fixed = k + skipped;
  return fixed <= g.nimposes ? g.imposes[fixed].point : g.extremites[fixed - g.nimposes].point;
}

namespace {
// Measures the edges of the curve mesh and finds its problems.
void measure_mesh(tqw& w, const view_layers& v, view_quality& q) {
  if (!v.has_mc) return;
  const mc_data& c = v.mc;
  q.kind = c.kind;
  q.step = c.kind->step;
  q.curves = c.nsplines;
  q.nodes = c.np;
  q.sized = v.has_hc;
  if (q.sized && v.hc.isotropic()) {
    q.node_size = v.hc.carte.data();  // HC's sizes as they are, from node 1
  } else if (q.sized) {
    tqs_room(q.smallest, static_cast<size_t>(c.np) + 1);
    q.smallest.push_back(0);
    for (int k = 1; k <= c.np; ++k) q.smallest.push_back(smallest_size(v.hc.metric(k)));
    q.node_size = q.smallest.data();
  }
  measure_edges(w, v, q);
  if (w.status) return;
  std::vector<curve_run> runs;
  std::vector<grid_box> boxes;
  box_grid grid;
  index_runs(c, 1, 0, runs, boxes, grid);
  find_crossings(v, runs, boxes, grid, q);
  find_close_nodes(v, boxes, q);
  compare_asked_sizes(w, v, q);
}

// Puts the faces traced into q, their problems before q's own, as if they
// had been traced first (their kinds are theirs alone: the caps of kept
// problems stay as they were).
void take_faces(view_quality& q, view_quality& traced) {
  q.face_mesh = traced.face_mesh;
  q.faces = std::move(traced.faces);
  q.entry_problems = std::move(traced.entry_problems);
  std::vector<view_problem>& problems = traced.problems;
  problems.insert(problems.end(), std::make_move_iterator(q.problems.begin()),
                  std::make_move_iterator(q.problems.end()));
  q.problems = std::move(problems);
  for (int k = 0; k < PROBLEM_KINDS; ++k) q.problem_count[k] += traced.problem_count[k];
}
}  // namespace

void measure_quality(tqw& w, const view_layers& v, view_quality& q) {
  q = view_quality();
  layers_box(v, q.box);
  q.histogram.assign(kHistogramBins, 0);
  // The faces are traced on a second thread while the mesh is measured here.
  view_quality traced;
  tqs_beside tracer;
  if (!tracer.start([&v, &traced] { trace_view_faces(v, traced); })) trace_view_faces(v, traced);
  measure_mesh(w, v, q);
  tracer.join();
  take_faces(q, traced);
  if (!v.has_mc || w.status) return;  // the faces' problems alone stay in finding order
  // the kept problems in the order of the report, each kind in finding order
  std::stable_sort(q.problems.begin(), q.problems.end(),
                   [](const view_problem& a, const view_problem& b) { return a.kind < b.kind; });
}

void print_quality(tqw& w, const view_quality& q) {
  int total = 0;
  for (int k = 0; k < PROBLEM_KINDS; ++k) total += q.problem_count[k];
  if (q.curves == 0 && q.nodes == 0) {
    tqs_log(w, "tqview: no curve mesh: the picture shows the geometry only\n");
    if (total > 0) print_problems(w, q, total);  // those of the faces traced on SMO
    return;
  }
  tqs_log(w, "tqview: %d curves, %d nodes, %d element edges (%s), %d segments\n", q.curves, q.nodes,
          q.edges, q.kind->name, q.segments);
  if (q.sized && !std::isnan(q.median) && q.max > 0)
    tqs_log(w, "edge length in the size map (1 is ideal): min %.3f, median %.3f, max %.3f\n", q.min,
            q.median, q.max);
  else if (q.sized)
    tqs_log(w, "edge length in the size map: no element edge has sizes at both ends\n");
  else
    tqs_log(w, "edge length in the size map: no sizes (HC is missing)\n");
  print_sizes(w, q.sizes, q.kind);
  print_problems(w, q, total);
}
