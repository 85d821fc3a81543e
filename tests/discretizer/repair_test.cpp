#include <cmath>
#include <string>

#include "curve_cases.h"
#include "operations.h"
#include "repairs.h"

namespace {

class repair_test : public workspace_test {
 protected:
  void SetUp() override {
    workspace_test::SetUp();
    init_edge_stack(w, 50000);
  }
  // A curve mesh whose first nends nodes are the curve ends, with size 1 at
  // every node.
  void mesh(const std::vector<double>& xy, const std::vector<std::vector<int>>& curves, int nends,
            const char* element = "p1") {
    c = make_polylines(xy, curves);
    c.nextremites = nends;
    c.ninterior = c.np - nends;
    c.kind = tqs_find_element(element);
    h = make_h(std::vector<double>(c.np, 1.0));
    bgh.imax_carte = 1;
  }
  std::vector<double> node(int k) { return {c.coor[2 * (k - 1)], c.coor[2 * (k - 1) + 1]}; }
  mc_data c;
  h_data h, bgh;
};

TEST_F(repair_test, crossing_chords_split_the_longer_unit_on_the_smoothing_curve) {
  // the tent (0,0)-(1,1)-(2,0) seen as its chord, and a short segment that
  // crosses the chord but not the tent
  const mc_data smo = make_polylines({0, 0, 2, 0, 0.5, 0.3, 1, -0.2, 1, 1}, {{1, 5, 2}, {3, 4}});
  mesh({0, 0, 2, 0, 0.5, 0.3, 1, -0.2}, {{1, 2}, {3, 4}}, 4);
  c.splines[1].abscisses = smo.splines[1].abscisses;
  c.splines[1].abscisses.erase(c.splines[1].abscisses.begin() + 2);
  w.env.welldef = 3;
  w.env.verb = 50;
  welldef(w, smo, bgh, c, h);
  ASSERT_EQ(0, w.status) << w.text;
  EXPECT_EQ(5, c.np);
  EXPECT_EQ(1, c.ninterior);
  EXPECT_EQ((std::vector<int>{0, 1, 5, 2}), c.splines[1].points);
  EXPECT_EQ((std::vector<double>{1, 1}), node(5));
  EXPECT_EQ(5u + 1, h.carte.size());
  EXPECT_EQ(1.0, h.carte[5]);
  EXPECT_EQ(
      "\nwelldef\n\nwelldef: 1/3\nedge 1 2 intersects edge 3 4\nsubdivide edge 1 2\n"
      "\nwelldef: 2/3\n",
      logged());
}

TEST_F(repair_test, at_equal_lengths_the_unit_found_later_is_split) {
  mesh({0, 0, 2, 0, 1, -1, 1, 1}, {{1, 2}, {3, 4}}, 4);
  w.env.welldef = 1;
  welldef(w, c, bgh, c, h);
  ASSERT_EQ(0, w.status) << w.text;
  EXPECT_EQ((std::vector<int>{0, 3, 5, 4}), c.splines[2].points);
  EXPECT_EQ(2, c.splines[1].count);
}

TEST_F(repair_test, a_unit_found_by_several_pairs_is_split_once_per_pass) {
  // one long unit crossed by two short ones
  mesh({0, 0, 4, 0, 1, -0.5, 1, 0.5, 3, -0.5, 3, 0.5}, {{1, 2}, {3, 4}, {5, 6}}, 6);
  w.env.welldef = 1;
  welldef(w, c, bgh, c, h);
  ASSERT_EQ(0, w.status) << w.text;
  EXPECT_EQ(1, w.tqs_glo.j_stack);
  EXPECT_EQ(7, c.np);
  EXPECT_EQ(3, c.splines[1].count);
}

TEST_F(repair_test, units_sharing_a_node_never_cut_also_across_a_closure) {
  // a closed square whose first and last units meet at node 1, and a
  // folded polyline whose neighbouring units overlap
  mesh({0, 0, 1, 0, 1, 1, 0, 1, 5, 5, 7, 5, 6, 5}, {{1, 2, 3, 4, 1}, {5, 6, 7}}, 2);
  c.nextremites = 3;
  c.ninterior = 4;
  w.env.welldef = 2;
  w.env.verb = 50;
  welldef(w, c, bgh, c, h);
  ASSERT_EQ(0, w.status) << w.text;
  EXPECT_EQ(7, c.np);
  EXPECT_EQ(std::string::npos, logged().find("intersects"));
}

TEST_F(repair_test, units_at_the_minimum_size_are_reported_not_split) {
  mesh({0, 0, 2, 0, 1, -1, 1, 1}, {{1, 2}, {3, 4}}, 4);
  w.env.welldef = 2;
  w.env.hmin = 4;  // limit 2: units of length 2 are not split
  welldef(w, c, bgh, c, h);
  ASSERT_EQ(0, w.status);
  EXPECT_EQ(4, c.np);
  EXPECT_EQ("minimum size has been reached for edge RS 3 4\n", logged());  // the pass ends there
  w.env.welldef = 1;
  w.env.hmin = 3;  // limit 1.5: split
  welldef(w, c, bgh, c, h);
  EXPECT_EQ(5, c.np);
}

TEST_F(repair_test, welldef_refuses_what_it_cannot_repair) {
  mesh({0, 0, 2, 0, 1, -1, 1, 1}, {{1, 2}, {3, 4}}, 4);
  w.env.welldef = 1;
  w.env.hmin = -1;
  welldef(w, c, bgh, c, h);
  EXPECT_STREQ("welldef: hmin -1\n", w.text);
  w.status = 0;
  w.env.hmin = 0;
  bgh.imax_carte = 3;
  welldef(w, c, bgh, c, h);
  EXPECT_EQ(4, w.status);
  EXPECT_STREQ("welldef: anisotropic metrics 3\n", w.text);
  // three longer units crossing one short one: three entries, room for two
  mesh({0, 0, 2, 0, 0.5, -1, 0.5, 2, 1, -1, 1, 2, 1.5, -1, 1.5, 2},
       {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, 8);
  w.status = 0;
  init_edge_stack(w, 2);
  welldef(w, c, bgh, c, h);
  EXPECT_EQ(2, w.status);
  EXPECT_STREQ("stack overflow (too many edges) 2\n", w.text);
}

TEST_F(repair_test, edges_are_stacked_once_whichever_direction) {
  w.tqs_glo.j_stack = 0;
  EmpilerArete4(w, 1, 3, 7, 8);
  EmpilerArete4(w, 2, 5, 8, 7);
  EmpilerArete4(w, 2, 1, 9, 10);
  EXPECT_EQ(2, w.tqs_glo.j_stack);
  EXPECT_EQ((std::vector<int>{1, 3, 7, 8, 2, 1, 9, 10}),
            std::vector<int>(w.tqs_glo.PilAretes.begin(), w.tqs_glo.PilAretes.begin() + 8));
  w.tqs_glo.j_stack = 0;  // a new pass
  EmpilerArete4(w, 4, 1, 8, 7);
  EXPECT_EQ(1, w.tqs_glo.j_stack);
}

TEST_F(repair_test, renumbering_puts_the_interior_nodes_in_curve_order) {
  // the tent of the first test as curve 2; curve 3 has an interior node 7
  const mc_data smo = make_polylines({9, 9, 9, 8, 0, 0, 2, 0, 0.5, 0.3, 1, -0.2, 0.75, 0.05, 1, 1},
                                     {{1, 2}, {3, 8, 4}, {5, 7, 6}});
  mesh({9, 9, 9, 8, 0, 0, 2, 0, 0.5, 0.3, 1, -0.2, 0.75, 0.05}, {{1, 2}, {3, 4}, {5, 7, 6}}, 6);
  c.splines[2].abscisses = {0, 0, smo.splines[2].abscisses[3]};
  w.env.welldef = 1;
  welldef(w, smo, bgh, c, h);
  ASSERT_EQ(8, c.np);
  EXPECT_EQ(8, c.splines[2].points[2]);  // the new node comes last
  welldef_renum(w, c, h);
  ASSERT_EQ(0, w.status);
  EXPECT_EQ(7, c.splines[2].points[2]);
  EXPECT_EQ(8, c.splines[3].points[2]);
  EXPECT_EQ((std::vector<double>{1, 1}), node(7));
  EXPECT_EQ((std::vector<double>{0.75, 0.05}), node(8));

  c.np = 9;  // a count that the curves do not hold
  welldef_renum(w, c, h);
  EXPECT_EQ(4, w.status);
  EXPECT_STREQ("number of points 8 != 9\n", w.text);
}

TEST_F(repair_test, renumbering_carries_each_node_with_its_coordinates_and_size) {
  // node k at (k, 10 k) with size 100 + k; the first four nodes are the ends
  struct layout {
    const char* what;
    std::vector<std::vector<int>> curves;
    int np;
  };
  const std::vector<layout> layouts = {
      {"one long cycle", {{1, 9, 5, 6, 2}, {3, 7, 8, 4}}, 9},
      {"several cycles and fixed points", {{1, 6, 5, 2}, {3, 8, 7, 9, 4}}, 9},
      {"numbered already", {{1, 5, 6, 2}, {3, 7, 4}}, 7},
      {"a node on two curves and one on none", {{1, 5, 2}, {3, 5, 4}}, 6},
  };
  for (const layout& l : layouts) {
    SCOPED_TRACE(l.what);
    std::vector<double> xy;
    for (int k = 1; k <= l.np; ++k) xy.insert(xy.end(), {double(k), 10.0 * k});
    mesh(xy, l.curves, 4);
    for (int k = 1; k <= l.np; ++k) h.carte[k] = 100 + k;
    welldef_renum(w, c, h);
    ASSERT_EQ(0, w.status) << w.text;
    int next = 4;
    for (size_t is = 0; is < l.curves.size(); ++is) {
      const mc_spline& sp = c.splines[is + 1];
      for (size_t p = 0; p < l.curves[is].size(); ++p) {
        const int old = l.curves[is][p], now = sp.points[p + 1];
        const bool interior = p > 0 && p + 1 < l.curves[is].size();
        EXPECT_EQ(interior ? ++next : old, now);
        EXPECT_EQ((std::vector<double>{double(old), 10.0 * old}), node(now));
        EXPECT_EQ(100 + old, h.carte[now]);
      }
    }
  }
  // a curve node past the node count is refused, not read
  mesh({1, 10, 2, 20, 3, 30, 4, 40, 5, 50, 6, 60}, {{1, 5, 2}, {3, 6, 4}}, 4);
  c.splines[1].points[2] = 9;
  welldef_renum(w, c, h);
  EXPECT_EQ(4, w.status);
  EXPECT_STREQ("welldef_renum: node 9 out of range 1..6\n", w.text);
}

TEST_F(repair_test, a_node_on_a_foreign_edge_moves_left_else_right_else_stays) {
  // node 5 lies on the middle of edge 1-2
  mesh({0, 0, 2, 0, 1, 0, 1, 1}, {{1, 2}, {3, 4}}, 4);
  c.xmin = c.ymin = 0;
  c.xmax = c.ymax = 2;
  const double delta = 2.980232327587376e-7 * 2;
  w.env.verb = 50;
  welldefhausdorff(w, c);
  EXPECT_EQ(1.0, node(3)[0]);
  EXPECT_EQ(delta, node(3)[1]);  // left of 1 -> 2
  EXPECT_EQ(
      "\nwelldefhausdorff\nwelldefhausdorff: point 3 is very close to edge 1 2\n"
      "              ==> point 3 moved (direction 1)\n",
      logged());

  // going left would cross: the edge from node 3 runs down
  mesh({0, 0, 2, 0, 1, 0, 1, -1}, {{1, 2}, {3, 4}}, 4);
  c.xmax = c.ymax = 2;
  welldefhausdorff(w, c);
  EXPECT_EQ(-delta, node(3)[1]);

  // both sides cross: node 3 stays
  mesh({0, 0, 2, 0, 1, 1, 1, 0, 1, -1}, {{1, 2}, {3, 4, 5}}, 4);
  c.xmax = c.ymax = 2;
  w.env.verb = 50;
  log_.clear();
  welldefhausdorff(w, c);
  EXPECT_EQ(0.0, node(4)[1]);
  EXPECT_NE(std::string::npos, logged().find("==> point 4 NOT moved (continuing anyway)\n"));
}

TEST_F(repair_test, closeness_is_measured_to_the_segment_and_needs_a_bounding_box) {
  struct row {
    const char* name;
    double x, y;
    double box;
    bool moves;
  };
  const double near = 1e-8;
  for (const row& r : {row{"beyond the end, near the line", 3, 0, 2, false},
                       row{"near the end point", 2 + near, near, 2, true},
                       row{"zero bounding box", 1, 0, 0, false}}) {
    SCOPED_TRACE(r.name);
    mesh({0, 0, 2, 0, r.x, r.y, r.x, 5}, {{1, 2}, {3, 4}}, 4);
    c.xmax = c.ymax = r.box;
    const std::vector<double> before = c.coor;
    welldefhausdorff(w, c);
    EXPECT_EQ(r.moves, before != c.coor);
  }
}

TEST_F(repair_test, a_straying_middle_point_is_split_and_tested_again) {
  struct row {
    double my;
    int nodes_after;
  };
  for (const row& r : {row{1.0, 3}, row{1.01, 5}}) {
    SCOPED_TRACE(r.my);
    mesh({0, 0, 5, 0, 2.5, r.my}, {{1, 3, 2}}, 2, "q1.1");
    check_middle_points(w, c, c, h);
    ASSERT_EQ(0, w.status) << w.text;
    EXPECT_EQ(r.nodes_after, c.splines[1].count);
    EXPECT_EQ(r.nodes_after, c.np);
  }
  // A-M1-M-M2-B: M becomes an end of both halves
  EXPECT_EQ((std::vector<int>{0, 1, 4, 3, 5, 2}), c.splines[1].points);

  // a smoothing curve that zigzags at every scale keeps the halves flagged:
  // node k of 1024 lies at height 100 when its number of trailing zero bits
  // is odd, so every new middle point strays again; ten passes, then it stops
  mc_data zigzag;
  zigzag.np = zigzag.ninterior = 1025;
  zigzag.nsplines = 1;
  zigzag.splines.resize(2);
  mc_spline& z = zigzag.splines[1];
  z.count = 1025;
  z.points.resize(1026);
  z.abscisses.resize(1026);
  for (int k = 0; k <= 1024; ++k) {
    int zeros = 0;
    while (k > 0 && ((k >> zeros) & 1) == 0) ++zeros;
    zigzag.coor.insert(zigzag.coor.end(), {k / 1024.0, k > 0 && zeros % 2 ? 100.0 : 0.0});
    z.points[k + 1] = k + 1;
    z.abscisses[k + 1] = k / 1024.0;
  }
  mesh({0, 0, 1, 0, 0.5, 100}, {{1, 3, 2}}, 2, "q1.1");
  c.splines[1].abscisses = {0, 0, 0.5, 1};
  w.env.verb = 20;
  log_.clear();
  check_middle_points(w, zigzag, c, h);
  ASSERT_EQ(0, w.status) << w.text;
  std::string expected;
  for (int pass = 1; pass <= 10; ++pass)
    expected += "check_middle_points: " + std::to_string(1 << (pass - 1)) + " edges\n";
  EXPECT_EQ(expected, logged());
  EXPECT_EQ(2049, c.splines[1].count);
  EXPECT_EQ(2049, c.np);

  mesh({0, 0, 0, 0, 0, 5}, {{1, 3, 2}}, 2, "q1.1");  // a chord of zero length
  check_middle_points(w, c, c, h);
  EXPECT_EQ(3, c.np);
}
}  // namespace
