#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "curve_cases.h"
#include "mesh_quality.h"
#include "view.h"

namespace {

class quality_test : public workspace_test {
 protected:
  // A curve mesh of the given nodes and curves, with one size per node
  // (none: no HC).
  void mesh(const std::vector<double>& xy, const std::vector<std::vector<int>>& curves,
            const char* kind = "p1", const std::vector<double>& sizes = {}) {
    v = view_layers();
    v.has_mc = true;
    v.mc = make_polylines(xy, curves);
    v.mc.kind = tqs_find_element(kind);
    if (!sizes.empty()) {
      v.has_hc = true;
      v.hc = make_h(sizes);
    }
  }
  void measure() {
    measure_quality(w, v, q);
    ASSERT_EQ(0, w.status) << w.text;
  }
  int total_problems() const {
    int n = 0;
    for (int k = 0; k < PROBLEM_KINDS; ++k) n += q.problem_count[k];
    return n;
  }
  view_layers v;
  view_quality q;
};

// A straight line of n unit segments along x.
std::vector<double> line(int n) {
  std::vector<double> xy;
  for (int k = 0; k <= n; ++k) xy.insert(xy.end(), {static_cast<double>(k), 0.0});
  return xy;
}
std::vector<int> nodes(int first, int last) {
  std::vector<int> out;
  for (int k = first; k <= last; ++k) out.push_back(k);
  return out;
}

TEST_F(quality_test, each_element_kind_measures_whole_element_edges_against_their_size) {
  struct row {
    const char* kind;
    double size;  // HC size at every node (doubled for the paired kinds)
    int edges;
  };
  // four unit segments; an element edge of every kind is one size long
  const row rows[] = {{"p1", 1, 4},   {"q1.0", 1, 4}, {"p2", 2, 2},
                      {"q1.1", 2, 2}, {"q2.0", 2, 2}, {"q2.1", 4, 1}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.kind);
    mesh(line(4), {nodes(1, 5)}, r.kind, std::vector<double>(5, r.size));
    measure();
    EXPECT_EQ(r.edges, q.edges);
    EXPECT_EQ(4, q.segments);
    ASSERT_EQ(static_cast<size_t>(r.edges), q.bin.size());
    EXPECT_EQ(1.0, q.min);
    EXPECT_EQ(1.0, q.max);
    EXPECT_EQ(r.edges, q.histogram[kHistogramBins / 2]);  // log2(1) = 0: the middle bin
    EXPECT_EQ(0, total_problems());
  }
}

TEST_F(quality_test, ratios_follow_the_size_law_and_name_the_worst_edges) {
  // sizes 1, 2, 1 on two unit segments: linear law, metric length ln 2
  mesh(line(2), {nodes(1, 3)}, "p1", {1, 2, 1});
  measure();
  EXPECT_NEAR(std::log(2.0), q.min, 1e-15);  // both edges
  EXPECT_NEAR(std::log(2.0), q.max, 1e-15);
  w.env.metric_interpol = 3;  // the smaller end: ratio 1
  measure();
  EXPECT_NEAR(1.0, q.min, 1e-15);
  EXPECT_NEAR(1.0, q.max, 1e-15);
  // a short edge among good ones is the worst, and its curve's worst
  mesh({0, 0, 1, 0, 2, 0, 2.25, 0}, {{1, 2, 3, 4}}, "p1", {1, 1, 1, 1});
  measure();
  ASSERT_FALSE(q.worst.empty());
  EXPECT_EQ(3, q.worst[0].position);
  EXPECT_EQ(0.25, q.worst[0].ratio);
  EXPECT_EQ(0.25, q.curve_worst[1]);
  EXPECT_EQ(0.25, q.min);
  EXPECT_EQ(1.0, q.median);
}

// The worst edges are kept as they come, without the whole sequence: the
// same ones in the same order as a partial sort of all of them, ties too
// (many equal ratios: curves alike, as most meshes have).
TEST(first_of, keeps_what_a_partial_sort_of_the_whole_sequence_puts_first) {
  struct item {
    int key, at;
  };
  struct before {
    bool operator()(const item& a, const item& b) const { return a.key > b.key; }
  };
  std::mt19937 random(7);
  for (int length : {0, 1, 5, 19, 20, 21, 40, 1000}) {
    for (int keys : {1, 3, 50}) {
      SCOPED_TRACE(std::to_string(length) + " items, " + std::to_string(keys) + " keys");
      std::vector<item> all;
      first_of<item, 20, before> kept;
      for (int k = 0; k < length; ++k) {
        all.push_back({static_cast<int>(random() % keys), k});
        kept.add(all.back());
      }
      kept.finish();
      const size_t n = std::min<size_t>(20, all.size());
      std::partial_sort(all.begin(), all.begin() + n, all.end(), before());
      ASSERT_EQ(static_cast<int>(n), kept.count);
      for (size_t k = 0; k < n; ++k) {
        EXPECT_EQ(all[k].key, kept.heap[k].key) << k;
        EXPECT_EQ(all[k].at, kept.heap[k].at) << k;
      }
    }
  }
}

TEST_F(quality_test, a_metric_map_measures_lengths_in_the_metric) {
  // along x the metric asks for size 0.5, along y for size 1
  mesh({0, 0, 1, 0, 1, 1}, {{1, 2, 3}});
  v.has_hc = true;
  v.hc.imax_carte = 3;
  v.hc.np = 3;
  v.hc.carte.clear();
  for (int k = 0; k < 3; ++k) v.hc.carte.insert(v.hc.carte.end(), {4, 0, 1});
  measure();
  ASSERT_EQ(2u, q.worst.size());
  EXPECT_EQ(1, q.worst[0].position);  // along x: twice its size
  EXPECT_NEAR(2.0, q.worst[0].ratio, 1e-15);
  EXPECT_EQ(2, q.worst[1].position);
  EXPECT_NEAR(1.0, q.worst[1].ratio, 1e-15);
  EXPECT_NEAR(0.5, q.node_size[1], 1e-15);  // the smallest size of the metric
}

TEST_F(quality_test, problems_are_found_where_a_mesher_would_trip) {
  struct row {
    const char* name;
    std::vector<double> xy;
    std::vector<std::vector<int>> curves;
    int counts[PROBLEM_KINDS];
    double x, y;  // where the first problem is
  };
  const row rows[] = {
      {"two curves crossing", {0, 0, 1, 1, 0, 1, 1, 0}, {{1, 2}, {3, 4}}, {1, 0, 0, 0}, 0.5, 0.5},
      {"two curves touching at a shared end node",
       {0, 0, 1, 0, 1, 1},
       {{1, 2}, {2, 3}},
       {0, 0, 0, 0},
       0,
       0},
      {"an end touching another curve inside (also a node on a segment)",
       {0, 0, 2, 0, 1, 0, 1, 1},
       {{1, 2}, {3, 4}},
       {1, 0, 1, 0},
       1,
       0},
      {"one curve crossing itself", {0, 0, 2, 2, 2, 0, 0, 2}, {{1, 2, 3, 4}}, {1, 0, 0, 0}, 1, 1},
      {"a zero-length segment (its two nodes each on the other's segment)",
       {0, 0, 1, 0, 1, 0, 2, 0},
       {{1, 2, 3, 4}},
       {0, 1, 2, 0},
       1,
       0},
      {"a node near another curve",
       {0, 0, 1, 0, 0.5, 0.01, 0.5, 1},
       {{1, 2}, {3, 4}},
       {0, 0, 1, 0},
       0.5,
       0.01},
      {"a closed curve of two edges", {0, 0, 1, 0}, {{1, 2, 1}}, {0, 0, 0, 1}, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    mesh(r.xy, r.curves);
    measure();
    for (int k = 0; k < PROBLEM_KINDS; ++k) EXPECT_EQ(r.counts[k], q.problem_count[k]) << k;
    if (!q.problems.empty()) {
      EXPECT_NEAR(r.x, q.problems[0].x, 1e-12);
      EXPECT_NEAR(r.y, q.problems[0].y, 1e-12);
    }
  }
}

// Nodes placed at a tenth of their size from segments of a staircase, just
// inside and just outside, far from the origin or near it, with sizes and
// without: the nodes found too close, and the segment each is found near,
// are those of a plain search through every segment in curve order.
TEST_F(quality_test, nodes_too_close_are_those_a_search_of_every_segment_finds) {
  std::mt19937 random(7);
  const auto uniform = [&](double a, double b) {
    return std::uniform_real_distribution<double>(a, b)(random);
  };
  const double shifts[] = {-7e5, 0, 3.25e3};
  const double offs[] = {-0.3, -1e-9, -1e-13, 0, 1e-13, 1e-9, 0.3};
  for (double shift : shifts)
    for (bool sized : {true, false}) {
      SCOPED_TRACE(std::to_string(shift) + (sized ? " with sizes" : " without sizes"));
      // curve 1: a staircase of 60 segments, across, up and aslant in turn
      std::vector<double> xy = {shift, shift};
      for (int k = 0; k < 60; ++k) {
        const double x = xy[xy.size() - 2], y = xy.back(), l = uniform(0.5, 1.5);
        const int turn = k % 3;
        xy.insert(xy.end(), {x + (turn != 1 ? l : 0), y + (turn != 0 ? l : 0)});
      }
      std::vector<double> sizes(61);
      for (double& h : sizes) h = uniform(0.5, 2);
      // 80 short curves, each from a node beside a segment of curve 1 or off
      // one of its ends, at its own tolerance give or take a little, away
      // from curve 1 by its size
      std::vector<std::vector<int>> curves = {nodes(1, 61)};
      for (int k = 0; k < 80; ++k) {
        const int s = std::uniform_int_distribution<int>(0, 59)(random);
        const double *a = &xy[2 * s], *b = &xy[2 * s + 2];
        const double dx = b[0] - a[0], dy = b[1] - a[1], l = std::hypot(dx, dy);
        const double h = uniform(0.5, 2), d = h / 10 * (1 + offs[k % 7]);
        double px, py, ux, uy;  // the node and the way away from curve 1
        if (k % 4 == 3) {       // beyond the end b, along the segment
          ux = dx / l;
          uy = dy / l;
          px = b[0] + ux * d;
          py = b[1] + uy * d;
        } else {
          const double t = uniform(0, 1), side = k % 2 ? 1 : -1;
          ux = -side * dy / l;
          uy = side * dx / l;
          px = a[0] + t * dx + ux * d;
          py = a[1] + t * dy + uy * d;
        }
        const int n = static_cast<int>(xy.size() / 2) + 1;
        xy.insert(xy.end(), {px, py, px + ux * h, py + uy * h});
        sizes.insert(sizes.end(), {h, h});
        curves.push_back({n, n + 1});
      }
      mesh(xy, curves, "p1", sized ? sizes : std::vector<double>());
      measure();
      // the plain search
      const mc_data& c = v.mc;
      std::vector<double> size(c.np + 1, 0);
      for (int n = 1; n <= c.np; ++n) size[n] = sized ? sizes[n - 1] : 0;
      if (!sized)
        for (int is = 1; is <= c.nsplines; ++is)
          for (int k = 1; k < c.splines[is].count; ++k) {
            const int a = c.splines[is].points[k], b = c.splines[is].points[k + 1];
            const double l = std::hypot(node_xy(c, b)[0] - node_xy(c, a)[0],
                                        node_xy(c, b)[1] - node_xy(c, a)[1]);
            for (int n : {a, b})
              if (l > 0 && (size[n] == 0 || l < size[n])) size[n] = l;
          }
      std::vector<std::string> expected;
      int beside = 0;  // nodes placed beside curve 1 found close
      for (int n = 1; n <= c.np; ++n) {
        const double tol = size[n] / 10;
        bool near = false;
        for (int is = 1; is <= c.nsplines && !near; ++is)
          for (int k = 1; k < c.splines[is].count && !near; ++k) {
            const int a = c.splines[is].points[k], b = c.splines[is].points[k + 1];
            if (a == n || b == n) continue;
            double t, d2;
            PointEdge2d(node_xy(c, n), node_xy(c, a), node_xy(c, b), &t, &d2);
            if (d2 < tol * tol) {
              near = true;
              beside += n > 61 && n % 2 == 0;
              char text[200];
              std::snprintf(text, sizeof text, "node %d lies %.3g from segment %d-%d of curve %d ",
                            n, std::sqrt(d2), a, b, is);
              expected.push_back(text);
            }
          }
      }
      std::vector<std::string> found;
      for (const view_problem& p : q.problems)
        if (p.kind == PROBLEM_CLOSE) found.push_back(p.text.substr(0, p.text.find('(')));
      EXPECT_EQ(expected, found);
      EXPECT_GT(beside, 20);  // just inside the tolerance
      EXPECT_LT(beside, 60);  // and just outside it
    }
}

// Past the problems kept of a kind, the others are counted only.
TEST_F(quality_test, problems_past_the_kept_ones_are_counted) {
  const int n = kProblemsKept + 100;
  std::vector<double> xy = {0, 0, n + 1.0, 0};  // one long segment, crossed n times
  std::vector<std::vector<int>> curves = {{1, 2}};
  for (int k = 0; k < n; ++k) {
    xy.insert(xy.end(), {k + 0.5, -1, k + 0.5, 1});
    curves.push_back({3 + 2 * k, 4 + 2 * k});
  }
  mesh(xy, curves);
  measure();
  EXPECT_EQ(n, q.problem_count[PROBLEM_CROSSING]);
  int kept = 0;
  for (const view_problem& p : q.problems) {
    if (p.kind != PROBLEM_CROSSING) continue;
    EXPECT_NEAR(0.5 + kept++, p.x, 1e-9);  // the first found
  }
  EXPECT_EQ(kProblemsKept, kept);
}

TEST_F(quality_test, a_curve_without_nodes_an_empty_mesh_and_no_mesh) {
  mesh(line(1), {nodes(1, 2)});
  v.mc.splines.push_back(mc_spline());  // a second curve with no node at all
  v.mc.nsplines = 2;
  measure();
  EXPECT_EQ(1, q.problem_count[PROBLEM_EMPTY]);
  EXPECT_EQ(1, q.edges);

  v = view_layers();
  v.has_mc = true;  // a mesh of no curve and no node
  v.mc.kind = tqs_find_element("p1");
  measure();
  EXPECT_EQ(0, q.curves);
  EXPECT_EQ(0, q.edges);
  EXPECT_EQ(0, total_problems());

  v.has_mc = false;  // the geometry alone
  measure();
  print_quality(w, q);
  EXPECT_EQ("tqview: no curve mesh: the picture shows the geometry only\n", logged());
}

TEST_F(quality_test, an_unknown_element_kind_is_refused) {
  mc_data c = make_polylines(line(1), {nodes(1, 2)});
  c.nextremites = 2;
  c.ninterior = 0;
  write_mc_file("x.0.0.mc", c);
  std::string text = read_file("x.0.0.mc");
  write_file("x.0.0.mc", text.replace(text.find("p1"), 2, "p3"));
  read_layers(w, v);  // the curve mesh's reader refuses it
  EXPECT_EQ(4, w.status);
  EXPECT_STREQ("set_element_numbers: unknown element 'p3'\n", w.text);
}

TEST_F(quality_test, the_summary_gives_counts_ratios_and_the_first_locations) {
  mesh({0, 0, 1, 1, 0, 1, 1, 0}, {{1, 2}, {3, 4}}, "p1", {1, 1, 1, 1});
  measure();
  print_quality(w, q);
  EXPECT_SAME_TEXT(
      "tqview: 2 curves, 4 nodes, 2 element edges (p1), 2 segments\n"
      "edge length in the size map (1 is ideal): min 1.414, median 1.414, max 1.414\n"
      "problems: 1\n"
      "  crossing segments: 1\n"
      "    at (0.5, 0.5): curve 1 segment 1-2 meets curve 2 segment 3-4\n"
      "  zero-length segments: 0\n"
      "  nodes too close to a segment: 0\n"
      "  curves without enough element edges: 0\n"
      "  subdomain entries surely wrong: 0\n"
      "  imposed points the 2-D mesh will not hold: 0\n",
      logged());
}

TEST_F(quality_test, subdomain_entries_and_imposed_points_surely_wrong_are_problems) {
  // a unit square of four curves, counter-clockwise, and a point (2, 2)
  // outside it, imposed or not
  const struct {
    const char* name;
    std::vector<g_domain> entries;  // curve, orientation, reference
    bool imposed;                   // the point outside is imposed
    bool names;                     // a names file names curve 1 and point 5
    int faces;
    int kind;             // of the one problem
    const char* problem;  // its text, or none
  } rows[] = {
      {"the square named", {{1, 1, 1}}, false, false, 1, 0, nullptr},
      {"the wrong flag",
       {{1, 0, 1}},
       false,
       false,
       0,
       PROBLEM_ENTRY,
       "subdomain entry 1 (curve 1, reference 1): its walk closes clockwise with nothing around "
       "it: flip its flag"},
      {"the wrong flag, with names",
       {{1, 0, 1}},
       false,
       true,
       0,
       PROBLEM_ENTRY,
       "subdomain entry 1 (curve 1 (BOTTOM, line 12), reference 1): its walk closes clockwise "
       "with nothing around it: flip its flag"},
      {"named twice alike", {{1, 1, 1}, {3, 1, 1}}, false, false, 1, 0, nullptr},
      {"named twice with two references",
       {{1, 1, 1}, {3, 1, 2}},
       false,
       false,
       1,
       PROBLEM_ENTRY,
       "subdomain entry 2 (curve 3, reference 2) names the face of entry 1 again, whose reference "
       "1 holds"},
      {"an imposed point outside",
       {{1, 1, 1}},
       true,
       true,
       1,
       PROBLEM_IMPOSED,
       "imposed point 5 (PROBE, line 9) lies outside every named face"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    mesh({0, 0, 1, 0, 1, 1, 0, 1}, {{1, 2}, {2, 3}, {3, 4}, {4, 1}});
    curve_case cc = unit_square();
    cc.points.insert(cc.points.end(), {2, 2});
    if (r.imposed) cc.imposed = {5};
    v.has_g = true;
    v.g = make_g(cc);
    v.g.ndomaines = static_cast<int>(r.entries.size());
    v.g.domaines.assign(1, g_domain());
    v.g.domaines.insert(v.g.domaines.end(), r.entries.begin(), r.entries.end());
    if (r.names) {
      v.names.present = true;
      v.names.points.assign(v.g.np + 1, run_name());
      v.names.curves.assign(v.g.nsplines + 1, run_name());
      v.names.points[5] = {"PROBE", 9};
      v.names.curves[1] = {"BOTTOM", 12};
    }
    measure();
    EXPECT_EQ(r.faces, static_cast<int>(q.faces.faces.size()));
    EXPECT_EQ(&v.mc, q.face_mesh);
    EXPECT_EQ(r.problem ? 1 : 0, total_problems());
    if (r.problem) {
      ASSERT_EQ(1u, q.problems.size());
      EXPECT_EQ(r.kind, q.problems[0].kind);
      EXPECT_EQ(r.problem, q.problems[0].text);
    }
  }
}

TEST_F(quality_test, sizes_compare_with_the_map_asked_times_the_kind_factor) {
  EXPECT_EQ(1.0, edge_size_factor(tqs_find_element("p2")));
  EXPECT_EQ(2.0, edge_size_factor(tqs_find_element("q2.1")));
  EXPECT_EQ(1.0, edge_size_factor(nullptr));
  const auto metrics = [](const std::vector<double>& m) {
    h_data h;
    h.imax_carte = 3;
    h.np = static_cast<int>(m.size() / 3);
    h.carte = m;
    return h;
  };
  const h_data sizes = make_h({0.1, 0, 0.3});
  // the metric of sizes 0.1 along x and 0.4 along y; that of sizes 0.1 and
  // 0.2 turned by 45 degrees
  const h_data aniso = metrics({100, 0, 6.25, 62.5, 37.5, 62.5, 0, 0, 0});
  const struct {
    const char* name;
    const h_data& asked;
    int a;
    double factor;
    const h_data& given;
    int k;
    double ratio;  // NaN: none
  } rows[] = {
      {"sizes", sizes, 1, 1, sizes, 3, 3},
      {"sizes doubled for the kind", sizes, 1, 2, sizes, 3, 1.5},
      {"no size asked", sizes, 2, 1, sizes, 1, NAN},
      {"no size given", sizes, 1, 1, sizes, 2, NAN},
      {"beyond the map", sizes, 4, 1, sizes, 1, NAN},
      {"a size against a metric", sizes, 1, 1, aniso, 1, NAN},
      {"the same metric", aniso, 1, 1, aniso, 1, 1},
      {"a metric doubled for the kind", aniso, 1, 2, aniso, 1, 0.5},
      // the squared size ratios mu of the extreme directions solve
      // mu^2 - 2.65625 mu + 0.25 = 0 (A's trace and determinant relative to
      // the turned metric); the smaller lies farther from 1 (along y, 0.4
      // asked and 0.126 given)
      {"a metric turned", aniso, 1, 1, aniso, 2,
       std::sqrt((2.65625 - std::sqrt(2.65625 * 2.65625 - 1)) / 2)},
      {"no metric given", aniso, 1, 1, aniso, 3, NAN},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const double got = size_ratio_to_asked(r.asked, r.a, r.factor, r.given, r.k);
    if (std::isnan(r.ratio))
      EXPECT_TRUE(std::isnan(got)) << got;
    else
      EXPECT_NEAR(r.ratio, got, 1e-12);
  }
}

TEST_F(quality_test, the_drawings_bin_ratios_around_1) {
  EXPECT_EQ(kRatioBins / 2, ratio_bin(1.0));
  EXPECT_EQ(0, ratio_bin(0.01));
  EXPECT_EQ(kRatioBins - 1, ratio_bin(100));
  EXPECT_EQ(kRatioBins, ratio_bin(NAN));
  EXPECT_LT(bin_edge(kRatioBins / 2 - 1), 1.0);
  EXPECT_GT(bin_edge(kRatioBins / 2), 1.0);
  EXPECT_EQ(ratio_bin(bin_edge(3)), 4);  // an edge starts the next bin
  // the bins by log2(ratio): each edge starts a bin, the ends hold what lies beyond
  const struct {
    double log2_ratio;
    int colour, histogram;
  } bins[] = {{-1e300, 0, 0},  {-2.0, 0, 0},   {-1.5, 0, 3},    {-1.51, 0, 2},  {-1.375, 0, 3},
              {-1.3125, 0, 4}, {-0.25, 4, 10}, {0.0, 5, 12},    {0.125, 6, 12}, {0.12, 5, 12},
              {1.375, 10, 20}, {2.0, 10, 23},  {1e300, 10, 23}, {NAN, 0, 0}};
  for (const auto& b : bins) {
    EXPECT_EQ(b.colour, ratio_bin_of_log2(b.log2_ratio)) << b.log2_ratio;
    EXPECT_EQ(b.histogram, histogram_bin_of_log2(b.log2_ratio)) << b.log2_ratio;
  }
  EXPECT_EQ("", base64("", 0));
  EXPECT_EQ("TWFu", base64("Man", 3));
  EXPECT_EQ("TWE=", base64("Ma", 2));
  EXPECT_EQ("TQ==", base64("M", 1));
  // random bytes, every length modulo 3 and about the eight bytes read at
  // once, read back digit by digit
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::mt19937 random(5);
  for (size_t n : {6u, 7u, 8u, 9u, 13u, 14u, 30000u, 30001u, 30002u}) {
    std::vector<unsigned char> bytes(n);
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
    const std::string text = base64(bytes.data(), n);
    ASSERT_EQ((n + 2) / 3 * 4, text.size());
    std::vector<unsigned char> back;
    unsigned v = 0;
    int bits = 0;
    for (size_t i = 0; i < text.size() && text[i] != '='; ++i) {
      v = v << 6 | static_cast<unsigned>(digits.find(text[i]));
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        back.push_back(static_cast<unsigned char>(v >> bits & 255));
      }
    }
    EXPECT_EQ(bytes, back) << n;
  }
}

// The drawings round coordinates as std::llround does: halves away from
// zero, the last fractions below 2^52, whole values above, out of range.
TEST_F(quality_test, the_drawings_round_as_the_library_does) {
  const double two52 = 4503599627370496.0;
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                -0.5,
                                1.5,
                                -2.5,
                                std::nextafter(0.5, 0.0),
                                std::nextafter(-0.5, 0.0),
                                std::nextafter(1.5, 2.0),
                                two52 - 0.5,
                                -(two52 - 0.5),
                                two52,
                                two52 + 2,
                                -two52,
                                1e300,
                                -1e300,
                                HUGE_VAL};
  std::mt19937 random(11);
  for (int k = 0; k < 20000; ++k) {
    const double magnitude = std::ldexp(1.0, std::uniform_int_distribution<int>(-3, 56)(random));
    const double v = std::uniform_real_distribution<double>(-magnitude, magnitude)(random);
    values.push_back(v);
    values.push_back(std::floor(v) + 0.5);  // a half
  }
  for (double v : values) EXPECT_EQ(std::llround(v), round_half_away(v)) << v;
}

}  // namespace
