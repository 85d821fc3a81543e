/*
 * Checks the path from a geometry to its smoothing mesh: make_span builds a spline between two
 * points with the help of their outer neighbours, sample_span picks parameters that hold a
 * polyline near it, and make_smo joins such polylines into numbered nodes and curves. The first
 * tests work on single spans with plain coordinates. Those on smo_test parse a geometry from text
 * and then look at the finished mesh, including coincident points and coordinates near the largest
 * double.
 */
#include <cmath>
#include <string>

#include "curve_cases.h"
#include "data_record.h"
#include "operations.h"
#include "sampling.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The largest distance from the circle of radius R around the origin of the
// spline through points on it (closed when the list wraps around).
double radial_error(const std::vector<std::pair<double, double>>& p, bool closed, double R) {
  const int n = static_cast<int>(p.size());
  double worst = 0;
  // An open list of n points has n - 3 spans, as its first and last points only steer: the 19
  // points of the arc give 16.
  const int spans = closed ? n : n - 3;
  for (int i = 0; i < spans; ++i) {
    // Adding n before the second modulo brings index -1 to the last point, where % alone would
    // stay negative.
    auto at = [&](int k) { return &p[(k % n + n) % n].first; };
    const int j = closed ? i : i + 1;  // an open list carries its outer controls first and last
    spline_span s;
    EXPECT_TRUE(make_span(at(j - 1), at(j), at(j + 1), at(j + 2), s));
    for (int k = 0; k <= 200; ++k) {
      double q[2];
      span_point(s, k / 200.0, q);
      worst = std::fmax(worst, std::fabs(std::hypot(q[0], q[1]) - R));
    }
  }
  return worst;
}

TEST(sampling, the_spline_through_circle_points_stays_near_the_circle) {
  const double R = 3;
  std::vector<std::pair<double, double>> circle, arc;
  for (int k = 0; k < 16; ++k)
    circle.emplace_back(R * std::cos(k * kPi / 8), R * std::sin(k * kPi / 8));
  // a half circle in 16 steps, with its outer controls one step beyond
  for (int k = -1; k <= 17; ++k)
    arc.emplace_back(R * std::cos(k * kPi / 16), R * std::sin(k * kPi / 16));
  // Half the angle between points allows a bound 15 times tighter, close to the factor 16 of an
  // error of fourth order.
  EXPECT_LT(radial_error(circle, true, R), 6e-4 * R);
  EXPECT_LT(radial_error(arc, false, R), 4e-5 * R);
}

TEST(sampling, samples_keep_the_polyline_within_the_tolerance_of_the_spline) {
  const double P0[2] = {-1, -1}, P1[2] = {0, 0}, P2[2] = {1, 2}, P3[2] = {3, 2};
  spline_span s;
  ASSERT_TRUE(make_span(P0, P1, P2, P3, s));
  for (double tol : {1e-2, 1e-4, 1e-6}) {
    SCOPED_TRACE(tol);
    std::vector<double> us;
    sample_span(s, tol, us);
    // sample_span gives only the parameters inside the span, so the ends 0 and 1 are added here to
    // make a whole polyline.
    us.insert(us.begin(), 0.0);
    us.push_back(1.0);
    // More than three values means at least two inside samples, so the loop below checks real
    // pieces even at the loosest tolerance.
    ASSERT_GT(us.size(), 3u);
    for (size_t k = 0; k + 1 < us.size(); ++k) {
      ASSERT_LT(us[k], us[k + 1]);
      double a[2], b[2], m[2], t, d2;
      span_point(s, us[k], a);
      span_point(s, us[k + 1], b);
      // The spline at the middle parameter stands for the piece's farthest point from its chord;
      // PointEdge2d gives the squared distance, hence the root below.
      span_point(s, (us[k] + us[k + 1]) / 2, m);
      PointEdge2d(m, a, b, &t, &d2);
      EXPECT_LE(std::sqrt(d2), tol) << k;
      double ta[2], tb[2];  // and the polyline turns a few degrees at most
      span_tangent(s, us[k], ta);
      span_tangent(s, us[k + 1], tb);
      const double c =
          (ta[0] * tb[0] + ta[1] * tb[1]) / std::hypot(ta[0], ta[1]) / std::hypot(tb[0], tb[1]);
      EXPECT_GE(c, std::cos(5.0 * kPi / 180) - 1e-12) << k;
    }
  }
}

TEST(sampling, free_ends_make_two_points_a_straight_line) {
  const double A[2] = {1, 1}, B[2] = {4, 5};
  // Each outer control is the other end mirrored through the near one: (-2, -3) and (7, 9). All
  // four points are then evenly spaced on one line, and no inside sample is needed even at 1e-9.
  double P0[2] = {2 * A[0] - B[0], 2 * A[1] - B[1]}, P3[2] = {2 * B[0] - A[0], 2 * B[1] - A[1]};
  spline_span s;
  ASSERT_TRUE(make_span(P0, A, B, P3, s));
  std::vector<double> us;
  sample_span(s, 1e-9, us);
  EXPECT_TRUE(us.empty());
  double q[2];
  span_point(s, 0.3, q);
  EXPECT_NEAR(1 + 0.3 * 3, q[0], 1e-12);
  EXPECT_NEAR(1 + 0.3 * 4, q[1], 1e-12);
  // a control on the end point itself is no control: the same straight span
  ASSERT_TRUE(make_span(A, A, B, B, s));
  span_point(s, 0.3, q);
  EXPECT_NEAR(1.9, q[0], 1e-12);
  EXPECT_FALSE(make_span(P0, A, A, P3, s));  // a span of zero length
}

TEST(sampling, sampled_points_are_the_spline_at_the_sampled_parameters_bit_for_bit) {
  const double P0[2] = {-1, -1}, P1[2] = {0, 0}, P2[2] = {1, 2}, P3[2] = {3, 2};
  spline_span s;
  ASSERT_TRUE(make_span(P0, P1, P2, P3, s));
  for (double tol : {1e-2, 1e-5}) {
    SCOPED_TRACE(tol);
    std::vector<double> us, xy = {7, 8};  // appended after what is there
    sample_span(s, tol, us);
    sample_span_points(s, tol, xy);
    ASSERT_EQ(2 + 2 * us.size(), xy.size());
    EXPECT_EQ(7, xy[0]);
    for (size_t k = 0; k < us.size(); ++k) {
      double q[2];
      span_point(s, us[k], q);
      EXPECT_EQ(q[0], xy[2 + 2 * k]) << k;
      EXPECT_EQ(q[1], xy[3 + 2 * k]) << k;
    }
  }
}

TEST(sampling, a_span_of_given_chords_is_the_span_of_the_points) {
  // Swapping a and b only changes the signs of the differences, which hypot ignores, so the chord
  // is the same to the last bit.
  auto dist = [](const double* a, const double* b) { return std::hypot(b[0] - a[0], b[1] - a[1]); };
  const double A[2] = {0.1, 0.3}, B[2] = {1.7, 2.9}, C[2] = {4.1, 3.3}, D[2] = {6, 1.5};
  struct row {
    const char* name;
    const double *P0, *P1, *P2, *P3;
  };
  const row rows[] = {
      {"four points", A, B, C, D},
      {"outer controls on the ends (mirrored)", B, B, C, C},
      {"a span of zero length", A, B, B, D},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    spline_span a{}, b{};
    const bool made = make_span(r.P0, r.P1, r.P2, r.P3, a);
    // the chords measured either way round
    ASSERT_EQ(made, make_span_of_chords(r.P0, r.P1, r.P2, r.P3, dist(r.P1, r.P0), dist(r.P1, r.P2),
                                        dist(r.P3, r.P2), b));
    // For a span of zero length only the refusal has to agree; there is no span to compare.
    if (!made) continue;
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(a.p1[k], b.p1[k]);
      EXPECT_EQ(a.p2[k], b.p2[k]);
      EXPECT_EQ(a.m1[k], b.m1[k]);
      EXPECT_EQ(a.m2[k], b.m2[k]);
    }
  }
}

// Turns geometry text into g_data by the program's own steps, read_data and then g_create. The
// text has to be read under the TQG dialect, and the fixture changes to TQSMO before returning, so
// that make_smo runs under that one. A failed parse is reported here with w.text.
class smo_test : public workspace_test {
 protected:
  g_data geometry(const std::string& data) {
    use_dialect(TQ_DIALECT_TQG);
    data_rec p;
    init_cat(p);
    FILE* f = stream_of(data);
    read_data(w, f, p);
    std::fclose(f);
    g_data g;
    g_create(w, p, g);
    EXPECT_EQ(0, w.status) << w.text;
    use_dialect(TQ_DIALECT_TQSMO);
    return g;
  }
};

TEST_F(smo_test, smo_numbers_the_fixed_points_first_and_runs_each_curve_through_its_points) {
  const g_data g = geometry(
      "30 3 0 A 0. 0. B 4. 0. C 4. 4. M 2. 5. P 1. 2. Q 3. 2. X 2. 2. ; X ;"
      " S1 NULL A B NULL ; S2 NULL B C M A NULL ; H [CIRCLE] P Q ; ; ; ; ; ;");
  mc_data smo;
  make_smo(w, g, smo);
  ASSERT_EQ(0, w.status) << w.text;
  std::vector<int> fixes;
  int nf = 0;
  donner_fixes(w, g, fixes, &nf);
  ASSERT_GE(smo.np, nf);
  // Node i of the mesh is point fixes[i] of G, so the order donner_fixes gives is also the node
  // numbering, from 1 to nf.
  for (int i = 1; i <= nf; ++i) {
    EXPECT_EQ(g.coor[2 * (fixes[i] - 1)], smo.coor[2 * (i - 1)]) << i;
    EXPECT_EQ(g.coor[2 * (fixes[i] - 1) + 1], smo.coor[2 * (i - 1) + 1]) << i;
  }
  EXPECT_EQ(g.nimposes, smo.nimposes);
  EXPECT_EQ(g.nextremites, smo.nextremites);
  EXPECT_EQ(smo.np, smo.nimposes + smo.nextremites + smo.ninterior);
  for (int c = 1; c <= g.nsplines; ++c) {
    const mc_spline& s = smo.splines[c];
    const g_spline& gs = g.splines[c];
    for (int end : {1, s.count}) {  // the curve's ends are the end points' fixed nodes
      // Slots 1 and count of a G curve hold its outer controls, so its real ends sit at 2 and
      // count - 1.
      const int gp = gs.points[end == 1 ? 2 : gs.count - 1];
      EXPECT_EQ(g.coor[2 * (gp - 1)], smo.coor[2 * (s.points[end] - 1)]);
      EXPECT_LE(s.points[end], smo.nimposes + smo.nextremites);
    }
    // The step between two abscissae is the straight distance between the nodes, not the length
    // along the spline.
    for (int k = 2; k <= s.count; ++k) {
      const double* a = &smo.coor[2 * (s.points[k - 1] - 1)];
      const double* b = &smo.coor[2 * (s.points[k] - 1)];
      EXPECT_NEAR(std::hypot(b[0] - a[0], b[1] - a[1]), s.abscisses[k] - s.abscisses[k - 1], 1e-12);
    }
    // Each curve has four numbers in tgvectors: x and y of the tangent at its start, then at its
    // end. Curve 3 thus has 8 and 9 for the start, 10 and 11 for the end.
    EXPECT_NEAR(1.0, std::hypot(smo.tgvectors[4 * (c - 1)], smo.tgvectors[4 * (c - 1) + 1]), 1e-12);
  }
  // the straight curve S1 is a straight polyline; the circle closes on itself
  EXPECT_EQ(2, smo.splines[1].count);
  EXPECT_GT(smo.splines[2].count, 3);
  const mc_spline& circle = smo.splines[3];
  EXPECT_EQ(circle.points[1], circle.points[circle.count]);
  // P and Q are the ends of a diameter, so the centre is (2, 2) and the radius 1. The points fill
  // a box of 4 by 5, which makes tol about 6.4e-4; with 6e-4 for the spline itself, a node may be
  // some 1.24e-3 off the circle.
  const double R = 1, tol = 1e-4 * std::hypot(4.0, 5.0);
  for (int k = 1; k <= circle.count; ++k) {
    const int node = circle.points[k];
    const double r = std::hypot(smo.coor[2 * (node - 1)] - 2, smo.coor[2 * (node - 1) + 1] - 2);
    EXPECT_NEAR(R, r, 6e-4 * R + tol) << k;
  }
  // the closed circle starts and ends with the same tangent
  EXPECT_NEAR(smo.tgvectors[8], smo.tgvectors[10], 1e-9);
  EXPECT_NEAR(smo.tgvectors[9], smo.tgvectors[11], 1e-9);

  // tqmc's background reads it as it expects
  h_data hg = make_h(std::vector<double>(g.np, 0.5));
  mc_data bgc;
  h_data bgh;
  create_bg_from_g(w, g, smo, hg, bgc, bgh);
  EXPECT_EQ(0, w.status) << w.text;
}

TEST_F(smo_test, coincident_points_give_no_nan) {
  // A and B lie on the same spot, so the chord between them is zero and dividing by it would
  // spread NaN into coordinates, tangents and abscissae.
  g_data g = geometry("9 1 0 A 0. 0. B 0. 0. C 1. 1. ; ; S NULL A B C NULL ; ; ; ; ; ;");
  mc_data smo;
  make_smo(w, g, smo);
  ASSERT_EQ(0, w.status) << w.text;
  for (double v : smo.coor) EXPECT_TRUE(std::isfinite(v));
  for (double v : smo.tgvectors) EXPECT_TRUE(std::isfinite(v));
  for (double v : smo.splines[1].abscisses) EXPECT_TRUE(std::isfinite(v));
}
}  // namespace

TEST_F(smo_test, points_near_the_largest_double_are_a_data_error_not_a_hang) {
  struct row {
    const char* name;
    const char* data;
    const char* text;
  };
  // Both rows use finite coordinates that overflow only once combined. In the first the box is
  // 2e308 wide, past the largest double of about 1.8e308. In the second the box still fits, but
  // the control mirrored through B lies at 2 * 1.6e308, which is infinite.
  const row rows[] = {
      {"box diagonal beyond the doubles",
       "9 1 0 A -1.e308 0. B 1.e308 0. ; ; S NULL A B NULL ; ; ; ; ; ;",
       "make_smo: the points of G lie too far apart: the diagonal of their box is not a finite "
       "number\n"},
      {"free end mirrored beyond the doubles",
       "9 1 0 A 0. 0. B 1.6e308 0. ; ; S NULL A B NULL ; ; ; ; ; ;",
       "make_smo: curve 1 gives samples, tangents or lengths that are not finite numbers\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // The row before leaves status 4, which would fail the check for 0 inside geometry.
    w.status = 0;
    const g_data g = geometry(r.data);
    mc_data smo;
    make_smo(w, g, smo);
    EXPECT_EQ(4, w.status);
    EXPECT_STREQ(r.text, w.text);
  }
}
