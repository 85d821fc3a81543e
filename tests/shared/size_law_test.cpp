/*
 * Pins the numbers behind mesh sizes: a size or metric interpolated along a segment under a chosen
 * law, a length rounded to a count of edges, a point of a polyline curve found by its abscissa,
 * and the list of fixed points of a geometry. Expected values are closed forms or hand-worked
 * numbers. The tests on the fixture share its workspace w: the law in use is read from w.env, and
 * errors come back in w.status and w.text.
 */
#include <cmath>
#include <string>

#include "test_support.h"

namespace {

class size_law_test : public workspace_test {
 protected:
  // The base SetUp runs first because the edge stack belongs to its w. The 50000 is the limit
  // EntierProche may reach but not pass.
  void SetUp() override {
    workspace_test::SetUp();
    init_edge_stack(w, 50000);
  }
};

TEST_F(size_law_test, calcul_h_follows_each_law_and_the_run_reads_it_from_its_settings) {
  struct row {
    int law;
    double h1, h2, t, size;
  };
  // Law 0 is linear, 1 geometric, 2 a cosine ramp, 3 the smaller size; 7 and -1 fall back to
  // linear: 4 + 0.25 * (2 - 4) = 3.5. Law 1 turns linear for close sizes: h2 / h1 of 1.1 or 0.84
  // gives the plain mean, 1.2 or 0.83 the square root. Law 2 from 1 to 3 at 0.25 gives 1 + 2 * (1
  // - cos(pi / 4)) / 2 = 2 - sqrt(0.5).
  const row rows[] = {
      {0, 1, 2, 0.5, 1.5},
      {1, 1, 2, 0.5, std::sqrt(2.0)},
      {2, 1, 2, 0.5, 1.5},
      {3, 1, 2, 0.5, 1},
      {3, 2, 1, 0.9, 1},
      {7, 1, 2, 0.5, 1.5},
      {1, 1, 1.1, 0.5, 1.05},
      {1, 1, 1.2, 0.5, std::sqrt(1.2)},
      {1, 1, 0.83, 0.5, std::sqrt(0.83)},
      {1, 1, 0.84, 0.5, 0.92},
      {2, 1, 2, 0.0, 1},
      {2, 1, 2, 1.0, 2},
      {2, 1, 3, 0.25, 2 - std::sqrt(0.5)},
      {-1, 4, 2, 0.25, 3.5},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "law " << r.law << " h2 " << r.h2 << " t " << r.t);
    EXPECT_NEAR(r.size, calcul_h(r.law, r.h1, r.h2, r.t), 1e-15);
    w.env.metric_interpol = r.law;
    EXPECT_NEAR(r.size, calcul_h(w, r.h1, r.h2, r.t), 1e-15);
  }
}

TEST_F(size_law_test, calcul_m_gives_the_metric_length_of_a_unit_segment_under_each_law) {
  const double e = std::exp(1.0);
  struct row {
    int law;
    double h1, h2, length;
  };
  // Each length is the integral of 1 / h for t from 0 to 1: ln(h2 / h1) / (h2 - h1) when linear, 1
  // / sqrt(h1 * h2) under law 2, 1 / min(h1, h2) under law 3. For nearly equal sizes the linear
  // form nears 0 / 0, so that row expects the series: with x = 1e-11, (1 - x / 2) / 2 = (2 - x) /
  // 4.
  const row rows[] = {
      {0, 1, 1, 1},
      {1, 1, 1, 1},
      {2, 1, 1, 1},
      {3, 1, 1, 1},
      {0, 1, e, 1 / (e - 1)},
      {1, 1, e, (e - 1) / e},
      {2, 1, 4, 0.5},
      {3, 4, 2, 0.5},
      {0, 2, 2 * (1 + 1e-11), (2 - 1e-11) / 4},  // nearly equal sizes
      {3, 2, 4, 0.5},
      {9, 1, e, 1 / (e - 1)},  // no such law: linear
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "law " << r.law << " h2 " << r.h2);
    EXPECT_NEAR(r.length, calcul_m(r.law, r.h1, r.h2), 1e-15);
    w.env.metric_interpol = r.law;
    EXPECT_NEAR(r.length, calcul_m(w, r.h1, r.h2), 1e-15);
  }
}

TEST_F(size_law_test, EntierProche_rounds_by_ratio_or_by_the_q_rule) {
  struct row {
    const char* element;
    double L;
    int n;
  };
  // For p1 the count goes from n to n + 1 at sqrt(n * (n + 1)), 3.4641 for n = 3, and is at least
  // 1. The q elements switch later: 3.6 still gives 3. From n = 46341 on, n * (n + 1) no longer
  // fits a 32-bit int, hence the rows on both sides of 46341.5.
  const row rows[] = {
      {"p1", 0.3, 1},          {"p1", 1.0, 1},         {"p1", 1.4, 1},       {"p1", 1.5, 2},
      {"p1", 3.46, 3},         {"p1", 3.47, 4},        {"q1.0", 3.6, 3},     {"q1.0", 3.8, 4},
      {"q2.1", 3.70, 3},       {"q2.1", 3.71, 4},      {"p1", 50000, 50000}, {"p1", 46341.5, 46342},
      {"p1", 46341.49, 46341}, {"p2", 49999.9, 50000},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.element << " " << r.L);
    use_element(r.element);
    EXPECT_EQ(r.n, EntierProche(w, r.L));
    EXPECT_EQ(0, w.status);
  }
}

TEST_F(size_law_test, EntierProche_refuses_too_many_edges_and_a_length_not_a_number) {
  EXPECT_EQ(0, EntierProche(w, 50000.001));
  EXPECT_EQ(2, w.status);
  EXPECT_STREQ("EntierProche: L > tqw->tqs_glo.jmax_stack: 50000 > 50000\n", w.text);
  // Cleared before each call, or the status left by the one before could satisfy the next check.
  w.status = 0;
  EXPECT_EQ(0, EntierProche(w, 1.0 / 0.0));
  EXPECT_EQ(2, w.status);
  w.status = 0;
  // NaN compares false with any limit, so it needs a check of its own and has its own status, 7
  // instead of 2.
  EXPECT_EQ(0, EntierProche(w, std::nan("")));
  EXPECT_EQ(7, w.status);
}

// Points, curves and nodes count from 1: slot 0 of each list is a filler, and point i has its x at
// coor[2 * (i - 1)]. Abscissae are the lengths run so far, 0, 1, 3 on curve 1.
mc_data polyline() {
  mc_data c;
  c.np = 4;
  c.coor = {0, 0, 1, 0, 1, 2, 5, 5};
  c.nsplines = 3;
  c.splines.resize(4);
  c.splines[1].count = 3;
  c.splines[1].points = {0, 1, 2, 3};
  c.splines[1].abscisses = {0, 0, 1, 3};
  c.splines[2].count = 3;  // two coincident nodes at its start
  c.splines[2].points = {0, 1, 1, 2};
  c.splines[2].abscisses = {0, 0, 0, 1};
  c.splines[3].count = 1;
  c.splines[3].points = {0, 4};
  c.splines[3].abscisses = {0, 0};
  return c;
}

TEST(eval_s, finds_nodes_interpolates_and_extrapolates) {
  const mc_data c = polyline();
  struct row {
    int curve;
    double s, x, y;
  };
  // Outside the curve the end segment is prolonged: s = 4 on curve 1 is 1.5 times the way from (1,
  // 0) to (1, 2), so (1, 3). A curve of one node gives that node for any s.
  const row rows[] = {
      {1, 1.0, 1, 0},   {1, 0.5, 0.5, 0}, {1, 2.0, 1, 1},     {1, 3.0, 1, 2}, {1, 4.0, 1, 3},
      {1, -1.0, -1, 0}, {2, 0.0, 0, 0},   {2, 0.25, 0.25, 0}, {3, 7.0, 5, 5},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "curve " << r.curve << " s " << r.s);
    double xy[2];
    eval_s(c, r.curve, r.s, xy);
    EXPECT_DOUBLE_EQ(r.x, xy[0]);
    EXPECT_DOUBLE_EQ(r.y, xy[1]);
  }
}

// The walk gives eval_s's point, bit for bit, for every abscissa order:
// growing (its use), repeated, falling back, outside the curve, on curves
// with zero-length intervals, of one node, and with falling abscissae.
TEST(curve_walk, gives_the_points_of_eval_s_in_any_order_on_any_curve) {
  mc_data c;
  c.np = 7;
  // coordinates where a + 1 (b - a) is not b: the interval of a node's
  // abscissa shows
  c.coor = {123.456, 0.7, 0.1,     123.456, 0.3,     0.001, 123.456,
            0.7,     0.1, 2.0 / 3, 0.001,   123.456, 0.7,   0.3};
  c.nsplines = 4;
  c.splines.resize(5);
  c.splines[1].count = 7;  // zero-length intervals inside and at both ends
  c.splines[1].points = {0, 1, 1, 2, 3, 3, 4, 5};
  c.splines[1].abscisses = {0, 0, 0, 1, 3, 3, 8, 8};
  c.splines[2].count = 5;  // abscissae that fall: the walk must not step
  c.splines[2].points = {0, 1, 2, 3, 4, 5};
  c.splines[2].abscisses = {0, 0, 2, 1, 3, 4};
  c.splines[3].count = 1;
  c.splines[3].points = {0, 6};
  c.splines[3].abscisses = {0, 0};
  c.splines[4].count = 2;
  c.splines[4].points = {0, 6, 7};
  c.splines[4].abscisses = {0, 0.5, 0.5};
  const std::vector<double> growing = {-1, 0, 0, 0.25, 1, 1, 2.5, 3, 3, 5, 8, 8, 9};
  const std::vector<double> falling(growing.rbegin(), growing.rend());
  const std::vector<double> jumping = {3, 0, 8, -1, 1, 3, 2.5, 9, 0, 3};
  for (int curve = 1; curve <= c.nsplines; ++curve) {
    for (const std::vector<double>* order : {&growing, &falling, &jumping}) {
      // One walk serves a whole order, so what it keeps from one s is put to the test by the next.
      curve_walk along = curve_walk_start(c, curve);
      for (double s : *order) {
        SCOPED_TRACE(testing::Message() << "curve " << curve << " s " << s);
        double expected[2], walked[2];
        eval_s(c, curve, s, expected);
        curve_walk_eval(along, s, walked);
        EXPECT_EQ(expected[0], walked[0]);
        EXPECT_EQ(expected[1], walked[1]);
      }
    }
  }
}

TEST_F(size_law_test, donner_fixes_lists_imposed_end_then_inside_points) {
  g_data g;
  g.np = 8;
  g.nimposes = 1;
  g.nextremites = 2;
  g.nsplines = 1;
  g.imposes = {{}, {8, 0}};
  g.extremites = {{}, {2, 0}, {6, 0}};
  g.splines.resize(2);
  g.splines[1].count = 7;
  // The first and last points of a curve, 1 and 7, are outer controls and are not listed; 2 and 6
  // are its ends, 3 to 5 its inside points. A curve therefore needs at least 4 points.
  g.splines[1].points = {0, 1, 2, 3, 4, 5, 6, 7};
  std::vector<int> fixes;
  int n = 0;
  donner_fixes(w, g, fixes, &n);
  ASSERT_EQ(0, w.status);
  EXPECT_EQ(6, n);
  EXPECT_EQ((std::vector<int>{0, 8, 2, 6, 3, 4, 5}), fixes);

  g.splines[1].count = 3;
  g.splines[1].points = {0, 2, 3, 6};
  donner_fixes(w, g, fixes, &n);
  EXPECT_EQ(4, w.status);
  EXPECT_STREQ("donner_fixes: curve 1 has 3 points, fewer than 4\n", w.text);
}

TEST_F(size_law_test, interpolated_metrics_follow_the_size_law_in_the_common_basis) {
  const double a[3] = {1, 0, 1}, b[3] = {0.25, 0, 1};  // sizes (1, 1) and (2, 1)
  double m[3];
  interpol_met(w, 0.5, a, b, m);
  ASSERT_EQ(0, w.status);
  EXPECT_NEAR(1 / (1.5 * 1.5), m[0], 1e-15);
  EXPECT_NEAR(0.0, m[1], 1e-15);
  EXPECT_NEAR(1.0, m[2], 1e-15);

  // An eigenvalue is 1 / size^2, so the smaller size of law 3 is the larger eigenvalue: 1 over
  // 0.25.
  const double la[2] = {1, 4}, lb[2] = {0.25, 4};
  double l[2];
  interpol_diag(3, 0.3, la, lb, l);
  EXPECT_EQ(1.0, l[0]);
  EXPECT_EQ(4.0, l[1]);

  // Stored as xx, xy, yy, its determinant is 1 * 1 - 1 * 1 = 0, so one direction has no finite
  // size.
  const double singular[3] = {1, 1, 1};
  interpol_met(w, 0.5, singular, b, m);
  EXPECT_EQ(7, w.status);
}
}  // namespace
