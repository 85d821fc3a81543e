// A data file through tqg, tqsmo and tqmc: the curve mesh ends at the points
// of G, follows the circle of the hole, and halving the sizes doubles the
// edges.
#include <cmath>
#include <string>

#include "curve_cases.h"
#include "run_folder.h"
#include "tqmc.h"

namespace {

using pipeline_test = workspace_test;

// A 4 by 4 square with a circular hole of radius 1 in its middle.
std::string square_with_hole(double outer, double inner) {
  char sizes[160];
  std::snprintf(sizes, sizeof sizes, "isotropic A %.17g B %.17g C %.17g D %.17g P %.17g ;\n", outer,
                outer, outer, outer, inner);
  return std::string(
             "25 5 2\n"
             "A 0. 0. B 4. 0. C 4. 4. D 0. 4. P 1. 2. Q 3. 2. ;\n"
             ";\n"
             "AB NULL A B NULL ; BC NULL B C NULL ; CD NULL C D NULL ; DA NULL D A NULL ;\n"
             "HOLE [CIRCLE] P Q ; ;\n"
             "; ; AB 1 1 HOLE 1 2 ;\n") +
         sizes;
}

struct run_result {
  g_data g;
  mc_data mc;
};

run_result pipeline(const std::string& data) {
  write_file("x.0.0.data", data);
  EXPECT_TRUE(run_pipeline_through(tqmc_run));
  run_result r;
  r.g = read_g_file("x.0.0.g");
  r.mc = read_mc_file("x.0.0.mc");
  return r;
}

TEST_F(pipeline_test, data_file_to_curve_mesh_through_the_three_programs) {
  const run_result coarse = pipeline(square_with_hole(0.4, 0.2));
  const g_data& g = coarse.g;
  const mc_data& mc = coarse.mc;
  ASSERT_EQ(5, mc.nsplines);
  for (int c = 1; c <= mc.nsplines; ++c) {
    const mc_spline& s = mc.splines[c];
    for (int end : {1, s.count}) {
      const int gp = g.splines[c].points[end == 1 ? 2 : g.splines[c].count - 1];
      const int node = s.points[end];
      EXPECT_EQ(g.coor[2 * (gp - 1)], mc.coor[2 * (node - 1)]) << c;
      EXPECT_EQ(g.coor[2 * (gp - 1) + 1], mc.coor[2 * (node - 1) + 1]) << c;
    }
  }
  // the hole's nodes lie on the circle, spaced by about 0.2
  const mc_spline& hole = mc.splines[5];
  EXPECT_NEAR(2 * 3.14159265358979 / 0.2, hole.count - 1, 2);
  for (int k = 1; k <= hole.count; ++k) {
    const int node = hole.points[k];
    EXPECT_NEAR(1.0, std::hypot(mc.coor[2 * (node - 1)] - 2, mc.coor[2 * (node - 1) + 1] - 2),
                1e-3);
  }
  const int coarse_edges = mc.ninterior + mc.nsplines;

  const run_result fine = pipeline(square_with_hole(0.2, 0.1));
  const int fine_edges = fine.mc.ninterior + fine.mc.nsplines;
  EXPECT_NEAR(2.0, static_cast<double>(fine_edges) / coarse_edges, 0.1)
      << coarse_edges << " then " << fine_edges;
}
}  // namespace
