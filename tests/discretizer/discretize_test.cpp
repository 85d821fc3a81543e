/*
 * Checks how nodes are spaced along a curve, from the inversion of one size law up to the pass
 * over a whole mesh. The helper space() turns a short list of arc lengths and sizes into a node
 * row, so most tests describe a curve by its metric length, the integral of ds / h, and compare
 * the number of nodes that come out. Settings live in the shared w.env and stay in force for the
 * later steps of the same test. Failures are read from w.status and w.text, ordinary messages from
 * logged().
 */
#include <cmath>
#include <string>

#include "curve_cases.h"
#include "operations.h"
#include "spacing.h"

namespace {

class discretize_test : public workspace_test {
 protected:
  void SetUp() override {
    workspace_test::SetUp();
    init_edge_stack(w, 50000);
  }
  // Spaces one curve of sized nodes (s, h); returns its node row.
  spline_nodes space(std::vector<std::pair<double, double>> nodes, const char* element,
                     int closed = 0) {
    // Entry 0 stays unused: nodes are counted from 1 here and in the row that comes back.
    std::vector<iso_entry> work(nodes.size() + 1);
    for (size_t k = 0; k < nodes.size(); ++k) work[k + 1] = {nodes[k].first, nodes[k].second, 0};
    spline_nodes out;
    use_element(element);
    discretize_iso(w, work, static_cast<int>(nodes.size()), out, closed, 1);
    return out;
  }
};

TEST_F(discretize_test, calcul_sr_inverts_the_metric_length_of_each_law) {
  struct row {
    int law;
    double h1, h2, t, r;
  };
  const double q = std::sqrt(2.0);
  // Law 1 with sizes 1 and 2 follows h = 2^r, whose metric length grows as 1 - 2^-r. Half of the
  // total 0.5 is 0.25, so r = log2(4 / 3) = 0.415.
  const row rows[] = {
      {0, 1, 1, 0.3, 0.3},  // equal sizes: r = t
      {1, 2, 2, 0.7, 0.7},
      {0, 1, 2, 0.5, (q - 1) / 1},  // h1 ((h2/h1)^t - 1) / (h2 - h1)
      {1, 1, 2, 0.5, std::log(2 / 1.5) / std::log(2.0)},
      {2, 1, 1, 0.5, 0.5},
      {2, 1, 4, 0.5, 0.6366197723675814 * std::atan(0.5)},
      {3, 1, 4, 0.25, 0.25},
      {0, 1, 2, 0.0, 0.0},
      {0, 1, 2, 1.0, 1.0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "law " << r.law << " t " << r.t);
    w.env.metric_interpol = r.law;
    EXPECT_NEAR(r.r, calcul_sr(w, r.h1, r.h2, r.t), 1e-15);
  }
  EXPECT_EQ("", logged());
}

TEST_F(discretize_test, calcul_sr_clamps_and_reports_far_values_and_refuses_unknown_laws) {
  w.env.metric_interpol = 3;
  EXPECT_EQ(1.0, calcul_sr(w, 1, 2, 1.0005));  // clamped quietly
  EXPECT_EQ("", logged());
  EXPECT_EQ(1.0, calcul_sr(w, 1, 2, 1.5));
  EXPECT_EQ(0.0, calcul_sr(w, 1, 2, -0.5));
  EXPECT_EQ("calcul_sr 1.5\ncalcul_sr -0.5\n", logged());
  for (int law : {4, -1}) {
    // Reset for each law, so that the 4 found below comes from this call.
    w.status = 0;
    w.env.metric_interpol = law;
    EXPECT_EQ(0.0, calcul_sr(w, 1, 2, 0.5));
    EXPECT_EQ(4, w.status);
    EXPECT_EQ("metric_interpol " + std::to_string(law) + "\n", std::string(w.text));
  }
}

TEST_F(discretize_test, searches_land_in_the_interval_that_starts_at_an_equal_key) {
  // The third field is set to twice the first, so one table value serves both searches once it is
  // halved for trouver_s.
  std::vector<iso_entry> work = {{0, 0, 0}, {0, 1, 0}, {1, 1, 2}, {2, 1, 4}, {3, 1, 6}, {4, 1, 8}};
  struct row {
    double value;
    int interval;
  };
  for (const row& r :
       {row{-1, 1}, row{0, 1}, row{1.9, 1}, row{2, 2}, row{7.9, 4}, row{8, 4}, row{99, 4}}) {
    EXPECT_EQ(r.interval, trouver_m(w, work, 5, r.value)) << r.value;
    EXPECT_EQ(r.interval, trouver_s(w, work, 5, r.value / 2)) << r.value;
  }
  EXPECT_EQ(1, trouver_m(w, work, 2, 100));
  EXPECT_EQ(0, w.status);
  // A single node bounds no interval, so the search fails and returns 0, which is no valid
  // interval.
  EXPECT_EQ(0, trouver_s(w, work, 1, 0));
  EXPECT_EQ(4, w.status);
  EXPECT_STREQ("size 1\n", w.text);
}

TEST_F(discretize_test, a_short_curve_gets_one_edge_and_quadratic_kinds_a_middle_node) {
  spline_nodes p1 = space({{0, 1.25}, {1, 1.25}}, "p1");  // metric length 0.8
  ASSERT_EQ(2, p1.nnodes);
  EXPECT_EQ(1.0, p1.nodes_s[2]);
  // The middle node takes half of the arc length. Half of the metric length would lie before 0.5,
  // because the sizes grow.
  spline_nodes p2 = space({{0, 1}, {1, 1.5}}, "p2");
  ASSERT_EQ(3, p2.nnodes);
  EXPECT_EQ(0.5, p2.nodes_s[2]);
  EXPECT_DOUBLE_EQ(1.25, p2.nodes_carte[2]);  // plain arc-length fraction for its size
}

TEST_F(discretize_test, a_closed_curve_keeps_three_edges_before_the_pairing) {
  // metric length 1.2; the paired kinds see doubled sizes, length 0.6
  spline_nodes p1 = space({{0, 2.5}, {3, 2.5}}, "p1", 1);
  EXPECT_EQ(4, p1.nnodes);
  // The minimum of three edges applies before the pairing doubles them: 3 edges become 6, hence 7
  // nodes.
  spline_nodes q11 = space({{0, 5}, {3, 5}}, "q1.1", 1);
  EXPECT_EQ(7, q11.nnodes);
  spline_nodes open = space({{0, 2.5}, {3, 2.5}}, "p1", 0);
  EXPECT_EQ(2, open.nnodes);
}

TEST_F(discretize_test, constant_sizes_give_equal_spacing_under_every_law) {
  for (int law = 0; law <= 3; ++law) {
    SCOPED_TRACE(law);
    w.env.metric_interpol = law;
    // 5 / 0.5 = 10 edges. The given nodes at 2 and 3 must not disturb the spacing.
    spline_nodes n = space({{0, 0.5}, {2, 0.5}, {3, 0.5}, {5, 0.5}}, "p1");
    ASSERT_EQ(11, n.nnodes);
    for (int k = 1; k <= 11; ++k) {
      EXPECT_NEAR(0.5 * (k - 1), n.nodes_s[k], 1e-14);
      EXPECT_EQ(0.5, n.nodes_carte[k]);
    }
  }
}

TEST_F(discretize_test, the_metric_length_must_be_finite) {
  space({{0, 1}, {1, std::nan("")}}, "p1");
  EXPECT_EQ(7, w.status);
  EXPECT_STREQ("discretize_iso: the metric length of curve 1 is not finite (nan)\n", w.text);
}

TEST_F(discretize_test, coincident_nodes_never_produce_nan) {
  // The two nodes at s = 1 bound an interval of zero length, where a fraction of the interval
  // would be 0 / 0.
  spline_nodes n = space({{0, 0.5}, {1, 0.5}, {1, 0.25}, {2, 0.25}}, "p2");
  ASSERT_EQ(0, w.status) << w.text;
  for (int k = 1; k <= n.nnodes; ++k) {
    EXPECT_TRUE(std::isfinite(n.nodes_s[k])) << k;
    EXPECT_TRUE(std::isfinite(n.nodes_carte[k])) << k;
  }
}

TEST_F(discretize_test, mc_iso_refuses_an_end_without_size_and_skips_inner_ones) {
  const g_data g = make_g(unit_square());
  const mc_data smo = make_smo(unit_square(), g);
  h_data h = make_h(std::vector<double>(smo.np, 0.0));
  for (int k = 1; k <= 4; ++k) h.carte[k] = 0.25;  // the corners only
  std::vector<spline_nodes> auxil(5);
  mc_iso(w, smo, h, auxil);
  ASSERT_EQ(0, w.status) << w.text;
  EXPECT_EQ(5, auxil[2].nnodes);

  // Node 3 ends curve 2. The report gives curve 2, position and count (both 5), then node 3.
  h.carte[3] = 0;
  mc_iso(w, smo, h, auxil);
  EXPECT_EQ(4, w.status);
  EXPECT_STREQ("mc_iso: h = 0 at point 2 5 5 3\n", w.text);
}

TEST_F(discretize_test, discretize_curve_clamps_and_scales_the_background_in_place) {
  const g_data g = make_g(unit_square());
  const mc_data smo = make_smo(unit_square(), g);
  h_data bgh = make_h(std::vector<double>(smo.np, 0.0));
  bgh.carte[1] = 1e-9;  // below hmin
  bgh.carte[2] = 9;     // above hmax
  bgh.carte[3] = -1;    // negative: below hmin as well
  bgh.carte[4] = 0.1;
  use_element("q1.1");
  w.env.verb = 20;
  mc_data new_c;
  h_data new_h;
  discretize_curve(w, 10, smo, smo, bgh, new_c, new_h);
  ASSERT_EQ(0, w.status) << w.text;
  // The clamp comes before the doubling for q1.1: 1e-9 is raised to 0.02, then becomes 0.04. A
  // doubled size may therefore exceed hmax, as the 4 at point 2 does.
  EXPECT_EQ(2 * 0.02, bgh.carte[1]);
  EXPECT_EQ(2 * 2.0, bgh.carte[2]);
  EXPECT_EQ(2 * 0.02, bgh.carte[3]);
  EXPECT_EQ(2 * 0.1, bgh.carte[4]);
  EXPECT_EQ(0.0, bgh.carte[5]);  // no size stays no size
  // 19 characters cover this line with its newline; later log lines are not compared.
  EXPECT_EQ("hmin 0.02   hmax 2\n", logged().substr(0, 19));
  // interior nodes numbered on from the fixed ones, curve after curve
  int expected = 5;
  for (int is = 1; is <= 4; ++is) {
    const mc_spline& s = new_c.splines[is];
    EXPECT_EQ(0, (s.count - 1) % 2);  // paired quads: even edge counts
    for (int k = 2; k < s.count; ++k) EXPECT_EQ(expected++, s.points[k]);
  }
  // expected now stands one past the last interior node, so the numbering ends with curve 4.
  EXPECT_EQ(new_c.np + 1, expected);
  EXPECT_EQ(smo.xmax, new_c.xmax);
  EXPECT_EQ(0, new_c.ntgvectors);
}
}  // namespace
