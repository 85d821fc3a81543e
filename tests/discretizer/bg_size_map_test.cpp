#include <cmath>
#include <string>

#include "curve_cases.h"
#include "operations.h"

namespace {

using bg_size_map_test = workspace_test;

TEST_F(bg_size_map_test, radii_follow_the_curvature_of_the_polylines) {
  struct row {
    const char* name;
    mc_data smo;
    std::vector<double> radius;  // per node, 1..np
  };
  const double R = 2;
  std::vector<double> circle;  // a regular 12-gon of radius R, closed
  for (int k = 0; k < 12; ++k)
    circle.insert(circle.end(), {R * std::cos(k * M_PI / 6), R * std::sin(k * M_PI / 6)});
  const row rows[] = {
      {"straight curve, node on no curve",
       make_polylines({0, 0, 1, 0, 2, 0, 9, 9}, {{1, 2, 3}}),
       {1e38, 1e38, 1e38, 1e38}},
      {"cusp", make_polylines({0, 0, 1, 0, 2, 0}, {{1, 2, 1}}, {1, 0, -1, 0}), {1e38, 0}},
      {"coincident neighbours",
       make_polylines({0, 0, 0, 0, 1, 0, 2, 0}, {{1, 2, 3, 4}}),
       {0, 0, 1e38, 1e38}},
      {"end tangent across the first edge",
       make_polylines({0, 0, 1, 0}, {{1, 2}}, {0, 1, 1, 0}),
       {0, 1e38}},
      {"end tangents along a bent edge",
       make_polylines({0, 0, 1, 1}, {{1, 2}}, {1, 0, 1, 0}),
       {0.5, 0.5}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    h_data h;
    compute_radii(w, r.smo, h);
    ASSERT_EQ(0, w.status) << w.text;
    for (size_t k = 0; k < r.radius.size(); ++k) EXPECT_DOUBLE_EQ(r.radius[k], h.carte[k + 1]) << k;
  }
  std::vector<int> loop = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1};
  h_data h;
  compute_radii(w, make_polylines(circle, {loop}), h);
  // the parabola through the neighbours of a regular polygon, 30 degrees
  // apart on the circle: radius R (1 + cos 30) / 2
  for (int k = 2; k <= 12; ++k)
    EXPECT_NEAR(R * (1 + std::cos(M_PI / 6)) / 2, h.carte[k], 1e-12) << k;
}

TEST_F(bg_size_map_test, corner_radii_are_computed_only_from_two_parts_on) {
  // two straight curves meeting at node 2 with a right angle
  const mc_data smo = make_polylines({0, 0, 1, 0, 1, 1}, {{1, 2}, {2, 3}});
  h_data h;
  compute_radii(w, smo, h);
  EXPECT_EQ(1e38, h.carte[2]);
  EXPECT_EQ("", logged());
  w.env.nparts = 2;
  w.env.verb = 20;
  compute_radii(w, smo, h);
  EXPECT_EQ("computing radii at corners\n       1        2        3\n", logged());
  // the tangent at the corner bisects the turn; in its frame the neighbours
  // sit at (-+1/sqrt 2, 1/sqrt 2): kappa = 2 sqrt 2
  EXPECT_NEAR(1 / (2 * std::sqrt(2.0)), h.carte[2], 1e-12);
}

TEST_F(bg_size_map_test, sizes_are_the_chord_of_the_radius_clamped_to_the_bounds) {
  h_data h;
  h.np = 4;
  h.carte = {0, 1e38, 0, 1, 0.05};
  radii_to_hgeo(w, 10, h);  // bounds 0.02 and 2
  const double chord = 2 * std::sin(8 * 0.017453292519943295);
  EXPECT_EQ(2.0, h.carte[1]);
  EXPECT_EQ(0.02, h.carte[2]);
  EXPECT_DOUBLE_EQ(chord, h.carte[3]);
  EXPECT_EQ(0.02, h.carte[4]);

  h.carte = {0, 1e38, 0, 1, 0.05};
  w.env.hmin = 5;  // larger than hmax: the maximum wins
  w.env.hmax = 3;
  w.env.verb = 30;
  radii_to_hgeo(w, 10, h);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(3.0, h.carte[k]);
  EXPECT_EQ("hmin 5   hmax 3\n", logged());
}

TEST_F(bg_size_map_test, verif_h_repairs_isolated_points_and_counts_ends_without_size) {
  curve_case cc = unit_square();
  cc.points.insert(cc.points.end(), {0.5, 0.5});
  cc.imposed = {5};
  const g_data g = make_g(cc);
  struct row {
    const char* name;
    std::vector<double> sizes;
    int count;
    double imposed_size;
    const char* before;  // logged before the size bounds
    const char* after;   // logged after them
  };
  const row rows[] = {
      {"complete", {1, 1, 1, 1, 1}, 0, 1, "", ""},
      {"zero at the imposed point",
       {1, 1, 1, 1, 0},
       0,
       2,
       "",
       "Warning: null metric at isolated point 5\n"},
      {"zero at an end point", {1, 0, 1, 1, 1}, 1, 1, "", "Warning: null metric at end point 2\n"},
      {"shorter than G", {1, 1, 1, 1}, 1, -1, "verif_h: np 5 4\n", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    use_dialect(TQ_DIALECT_TQMC);
    w.env.verb = 100;
    h_data hg = make_h(r.sizes);
    int count = -1;
    verif_h(w, 10, g, hg, &count);
    EXPECT_EQ(r.count, count);
    if (r.imposed_size > 0) {
      EXPECT_EQ(r.imposed_size, hg.carte[5]);
    }
    EXPECT_EQ(std::string(r.before) + "hmin 0.02   hmax 2\n" + r.after, logged());
  }
  // the mismatch line shows at any verbosity; the per-point warnings do not
  use_dialect(TQ_DIALECT_TQMC);
  h_data hg = make_h({1, 0, 1, 1});
  int count = 0;
  verif_h(w, 10, g, hg, &count);
  EXPECT_EQ("verif_h: np 5 4\n", logged());
  EXPECT_EQ(2, count);  // point 2 without size, imposed point 5 beyond HG
}

TEST_F(bg_size_map_test, an_anisotropic_hg_repairs_with_the_largest_isotropic_metric) {
  const g_data g = make_g([] {
    curve_case cc = unit_square();
    cc.points.insert(cc.points.end(), {0.5, 0.5});
    cc.imposed = {5};
    return cc;
  }());
  h_data hg;
  hg.imax_carte = 3;
  hg.np = 5;
  hg.carte.assign(15, 1.0);
  hg.carte[12] = 0;  // point 5
  int count = -1;
  verif_h(w, 10, g, hg, &count);
  EXPECT_EQ(0, count);
  EXPECT_EQ(0.25, hg.carte[12]);
  EXPECT_EQ(0.0, hg.carte[13]);
  EXPECT_EQ(0.25, hg.carte[14]);
}

TEST_F(bg_size_map_test, the_background_keeps_the_fixed_nodes_of_smo_with_the_sizes_of_hg) {
  curve_case cc;  // one curve through three points: the middle one is fixed
  cc.points = {0, 0, 1, 0, 2, 0, 5, 5};
  cc.curves = {{1, 2, 3}};
  cc.imposed = {4};
  const g_data g = make_g(cc);
  const mc_data smo = make_smo(cc, g);
  h_data hg = make_h({0.1, 0.2, 0.3, 0.4});
  mc_data bgc;
  h_data bgh;
  create_bg_from_g(w, g, smo, hg, bgc, bgh);
  ASSERT_EQ(0, w.status) << w.text;
  EXPECT_EQ(4, bgc.np);  // imposed 4, ends 1 and 3, inside point 2
  EXPECT_EQ((std::vector<double>{0, 0.4, 0.1, 0.3, 0.2}), bgh.carte);
  ASSERT_EQ(3, bgc.splines[1].count);
  EXPECT_EQ((std::vector<int>{0, 2, 4, 3}), bgc.splines[1].points);
  EXPECT_EQ((std::vector<double>{0, 0, 1, 2}), bgc.splines[1].abscisses);
  EXPECT_EQ(5.0, bgc.coor[0]);
}
}  // namespace
