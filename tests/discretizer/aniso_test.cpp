/*
 * Checks how mc_aniso spaces nodes along curves when each node carries a metric of three numbers
 * instead of one size. The tests build small polylines, attach metrics and run mc_aniso through
 * the fixture's helpers, then compare node counts and abscissae with metric lengths worked out by
 * hand. Two tests call the sampling and lookup steps directly, and the last runs tqmc through its
 * files. The workspace w is shared within a test, so its status must be cleared by hand after an
 * expected failure.
 */
#include <cmath>
#include <cstring>
#include <string>

#include "curve_cases.h"
#include "spacing.h"

namespace {

class aniso_test : public workspace_test {
 protected:
  void SetUp() override {
    workspace_test::SetUp();
    // Comes after the base SetUp, which prepares the workspace that this call works on.
    init_edge_stack(w, 50000);
  }
  // One metric per node of c.
  h_data metrics(const mc_data& c, std::vector<double> per_node) {
    // per_node holds m11, m12, m22 for node 1, then for node 2 and so on, so it needs 3 * c.np
    // values; nothing here checks that.
    h_data h;
    h.imax_carte = 3;
    h.np = c.np;
    h.carte = per_node;
    return h;
  }
  h_data uniform(const mc_data& c, double m11, double m12, double m22) {
    std::vector<double> v;
    for (int k = 0; k < c.np; ++k) v.insert(v.end(), {m11, m12, m22});
    return metrics(c, v);
  }
  std::vector<spline_nodes> space(const mc_data& c, const h_data& h) {
    // Curves are numbered from 1, so entry 0 stays unused.
    std::vector<spline_nodes> auxil(c.nsplines + 1);
    // The same polylines serve as the smoothing mesh and as the background, so their end abscissae
    // agree and no adjustment is logged.
    mc_aniso(w, c, c, h, auxil);
    return auxil;
  }
};

TEST_F(aniso_test, a_unit_metric_samples_a_straight_segment_and_spaces_it_evenly) {
  const mc_data c = make_polylines({0, 0, 3, 0}, {{1, 2}});
  std::vector<spline_nodes> auxil = space(c, uniform(c, 1, 0, 1));
  ASSERT_EQ(0, w.status) << w.text;
  // In a unit metric the metric length is the plain length: 3 gives three edges, hence four nodes.
  ASSERT_EQ(4, auxil[1].nnodes);
  EXPECT_DOUBLE_EQ(1.0, auxil[1].nodes_s[2]);
  EXPECT_DOUBLE_EQ(2.0, auxil[1].nodes_s[3]);
  EXPECT_DOUBLE_EQ(3.0, auxil[1].nodes_s[4]);
  EXPECT_DOUBLE_EQ(1.0, auxil[1].nodes_carte[3]);  // node 2's metric
  // the samples themselves: eight of 0.375
  std::vector<wm_entry> wm(3);
  // Built by hand for a direct call: two metric nodes at s = 0 and s = 3, both with the unit
  // metric. Entry 0 is unused.
  wm[1].M[0] = wm[1].M[2] = wm[2].M[0] = wm[2].M[2] = 1;
  wm[1].P[0] = wm[1].P[3] = 1;
  wm[1].Dnext[0] = wm[1].Dnext[1] = wm[2].Dprev[0] = wm[2].Dprev[1] = 1;
  wm[2].s = 3;
  std::vector<wg_entry> wg(20);
  // The count includes the starting entry wg[1], so eight new samples bring it to 9, each 3 / 8 =
  // 0.375 further on.
  int nwg = 1;
  const double d[2] = {3, 0};
  calculer_l(w, 0, 3, 3, 3, 3, d, wm, 2, wg, &nwg);
  ASSERT_EQ(9, nwg);
  for (int k = 2; k <= 9; ++k) {
    EXPECT_DOUBLE_EQ(0.375 * (k - 1), wg[k].s);
    EXPECT_DOUBLE_EQ(0.375 * (k - 1), wg[k].L);
  }
}

TEST_F(aniso_test, a_stretched_metric_gives_four_times_the_edges_along_its_short_size) {
  const mc_data along_x = make_polylines({0, 0, 1, 0}, {{1, 2}});
  const mc_data along_y = make_polylines({0, 0, 0, 1}, {{1, 2}});
  // m11 is 16, and 4 * 16 = 64 gives the size 1 / sqrt(64) = 0.125 along x, while m22 = 4 gives
  // 0.5 along y. A unit segment then takes 8 edges or 2.
  const double m11 = 1 / (0.25 * 0.25);
  std::vector<spline_nodes> x = space(along_x, uniform(along_x, m11 * 4, 0, 4));
  std::vector<spline_nodes> y = space(along_y, uniform(along_y, m11 * 4, 0, 4));
  ASSERT_EQ(0, w.status) << w.text;
  EXPECT_EQ(9, x[1].nnodes);  // sizes 0.125 along x, 0.5 along y
  EXPECT_EQ(3, y[1].nnodes);
}

TEST_F(aniso_test, an_interior_node_without_metric_is_interpolated_across) {
  const mc_data c = make_polylines({0, 0, 1, 0, 2, 0}, {{1, 2, 3}});
  // sizes 0.1 and 0.3 at the ends (isotropic metrics), none in the middle
  const double a = 1 / (0.1 * 0.1), b = 1 / (0.3 * 0.3);
  // Three zeros mark the middle node as having no metric; its size must come from the two ends,
  // 0.2 at s = 1.
  std::vector<spline_nodes> auxil = space(c, metrics(c, {a, 0, a, 0, 0, 0, b, 0, b}));
  ASSERT_EQ(0, w.status) << w.text;
  // h = 0.1 + 0.1 s between the ends: metric length 10 ln 3 = 10.99, 11 edges
  ASSERT_EQ(12, auxil[1].nnodes);
  for (int k = 2; k <= 11; ++k) {
    // Node k has its m11 at 3 * (k - 1), and 1 / sqrt(m11) turns it back into a size. The end
    // nodes are left out of the loop.
    const double s = auxil[1].nodes_s[k];
    const double m = auxil[1].nodes_carte[3 * (k - 1)];
    EXPECT_NEAR(0.1 + 0.1 * s, 1 / std::sqrt(m), 1e-12) << k;
  }
}

TEST_F(aniso_test, the_end_abscissae_are_adjusted_to_the_larger) {
  // Both differences are evened out to the larger end, but only the first is logged: 1e-4 lies
  // above the reporting threshold and 1e-6 below it.
  for (double rel : {1e-4, 1e-6}) {
    SCOPED_TRACE(rel);
    use_dialect(TQ_DIALECT_TQMC);
    init_edge_stack(w, 50000);
    mc_data smo = make_polylines({0, 0, 2, 0}, {{1, 2}});
    mc_data bgc = smo;
    // The background curve ends slightly short, at 1.9998 for the first value, while the smoothing
    // mesh ends at 2.
    bgc.splines[1].abscisses[2] = 2 * (1 - rel);
    const h_data h = uniform(smo, 1, 0, 1);
    std::vector<spline_nodes> auxil(2);
    mc_aniso(w, smo, bgc, h, auxil);
    ASSERT_EQ(0, w.status) << w.text;
    // Compared exactly: the last node must take the larger end itself, not a value close to it.
    EXPECT_EQ(2.0, auxil[1].nodes_s[auxil[1].nnodes]);
    char line[120];
    std::snprintf(line, sizeof line, "mc_aniso: ajusting %g %g %g\n", 2.0, 2 * (1 - rel),
                  std::fabs(2 - 2 * (1 - rel)) / 2);
    EXPECT_EQ(rel > 1e-5 ? std::string(line) : "", logged());
  }
}

TEST_F(aniso_test, the_sample_array_is_bounded_by_memory) {
  const mc_data c = make_polylines({0, 0, 10, 0}, {{1, 2}});
  // With room for ten samples, the eleventh is refused, which is the 11 in the message.
  w.env.memory = 10;
  space(c, uniform(c, 4, 0, 4));  // metric length 20
  EXPECT_EQ(4, w.status);
  EXPECT_STREQ("calculer_l: overflow 11 10\n", w.text);
  // The first failure leaves status 4 behind; without this reset the second check could pass on
  // the old value.
  w.status = 0;
  w.env.memory = 0;
  space(c, uniform(c, 4, 0, 4));
  EXPECT_EQ(4, w.status);
  // A zero bound is refused by mc_aniso itself, before calculer_l takes a sample.
  EXPECT_STREQ("mc_aniso: memory 0: the sample array needs room for one at least\n", w.text);
}

TEST_F(aniso_test, a_closed_curve_keeps_three_edges) {
  // a square of side 0.25, metric size 1: metric length 1
  const mc_data c = make_polylines({0, 0, 0.25, 0, 0.25, 0.25, 0, 0.25}, {{1, 2, 3, 4, 1}});
  std::vector<spline_nodes> auxil = space(c, uniform(c, 1, 0, 1));
  ASSERT_EQ(0, w.status) << w.text;
  // Length alone would ask for a single edge, which cannot enclose an area. Three edges give four
  // nodes, the last closing on the first.
  EXPECT_EQ(4, auxil[1].nnodes);
}

TEST_F(aniso_test, paired_quadratic_kinds_get_even_edges_and_middle_nodes) {
  const mc_data c = make_polylines({0, 0, 3, 0}, {{1, 2}});
  // The element must be chosen before the spacing runs, since it decides the pairing of edges and
  // the middle nodes.
  use_element("q2.1");
  std::vector<spline_nodes> auxil = space(c, uniform(c, 1, 0, 1));
  ASSERT_EQ(0, w.status) << w.text;
  // N = 3, M = 6 edges, 13 nodes
  ASSERT_EQ(13, auxil[1].nnodes);
  // Odd positions are edge ends and even ones middle nodes: 6 edges give 2 * 6 + 1 = 13 nodes,
  // with the middles at 2 to 12.
  for (int i = 2; i <= 12; i += 2)
    EXPECT_DOUBLE_EQ((auxil[1].nodes_s[i - 1] + auxil[1].nodes_s[i + 1]) / 2, auxil[1].nodes_s[i]);
  // Entry 3 * 5 is m11 of node 6, a middle node, so the middles carry a metric too.
  EXPECT_DOUBLE_EQ(1.0, auxil[1].nodes_carte[3 * 5]);
}

TEST_F(aniso_test, faults_end_with_their_status) {
  struct row {
    const char* name;
    std::vector<double> xy;
    std::vector<double> metrics;
    int status;
    const char* text;
  };
  // The rows fail at different stages. A missing metric at an end has no neighbour beyond it to
  // interpolate from, unlike the interior case above; {1, 1, 1} has determinant 1 * 1 - 1 * 1 = 0;
  // the last row has finite entries but a length that is not.
  const row rows[] = {
      {"end without metric",
       {0, 0, 1, 0},
       {1, 0, 1, 0, 0, 0},
       4,
       "mc_aniso: h = 0 at point 1 2 2 2\n"},
      {"singular metric", {0, 0, 1, 0}, {1, 1, 1, 1, 0, 1}, 7, "reduc_simu1 "},
      {"metric not positive definite",
       {0, 0, 1, 0},
       {-1, 0, -1, -1, 0, -1},
       7,
       "mc_aniso: curve 1, segment from node 1: a metric length is not finite"},
      {"metric too large to integrate",
       {0, 0, 1, 0},
       {1e300, 0, 1e300, 1e300, 0, 1e300},
       7,
       "calculer_l: the metric length between 0 and 0.5 is not finite\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Each row must start from status 0, or the failure of the row before would carry over.
    w.status = 0;
    const mc_data c = make_polylines(r.xy, {{1, 2}});
    space(c, metrics(c, r.metrics));
    EXPECT_EQ(r.status, w.status);
    // Only the start of the message is compared, so a row can leave out the numbers that follow.
    EXPECT_EQ(0, std::strncmp(w.text, r.text, std::strlen(r.text))) << w.text;
  }
}

TEST_F(aniso_test, a_zero_length_segment_adds_a_sample_of_length_zero) {
  // Nodes 1 and 2 coincide, so the first segment has no direction. It must neither fail nor add
  // length: the total stays 2, giving two edges with the middle node at s = 1.
  const mc_data c = make_polylines({0, 0, 0, 0, 2, 0}, {{1, 2, 3}});
  std::vector<spline_nodes> auxil = space(c, uniform(c, 1, 0, 1));
  ASSERT_EQ(0, w.status) << w.text;
  EXPECT_EQ(3, auxil[1].nnodes);
  EXPECT_DOUBLE_EQ(1.0, auxil[1].nodes_s[2]);
}

TEST_F(aniso_test, trouver_aniso_s_needs_two_metric_nodes) {
  std::vector<wm_entry> wm(4);
  wm[2].s = 1;
  wm[3].s = 2;
  // The result is the index of the segment's first node. An abscissa on node 2 belongs to the
  // segment starting there, one past the end falls back to the last segment, and a single node
  // gives 0 with a message.
  EXPECT_EQ(2, trouver_aniso_s(w, wm, 3, 1.0));
  EXPECT_EQ(1, trouver_aniso_s(w, wm, 2, 5.0));
  EXPECT_EQ(0, trouver_aniso_s(w, wm, 1, 0.5));
  EXPECT_STREQ("trouver_aniso_s 1\n", w.text);
}

// The same sizes as metrics (1/h^2, 0, 1/h^2): the same node counts and, up
// to the different integration, the same node positions.
TEST_F(aniso_test, an_isotropic_metric_map_spaces_like_the_isotropic_map) {
  curve_case cc;
  cc.points = {0, 0, 2, 0, 3, 1.5, 0, 2};
  cc.curves = {{1, 2}, {2, 3}, {3, 4}, {4, 1}};
  cc.samples = 7;
  const std::vector<double> sizes = {0.1, 0.23, 0.07, 0.15};
  write_case(cc, sizes);
  // The limits lie well outside the sizes used, 0.07 to 0.23, so that they clip neither run.
  write_file("tq2d.env", "hmin 1e-3\nhmax 10\n");
  std::string log;
  ASSERT_EQ(0, run_tqmc(&log)) << log;
  // Read now, because the metric run below writes its result under the same name.
  const mc_data iso = read_mc_file("x.0.0.mc");

  h_data metric;
  metric.imax_carte = 3;
  metric.np = static_cast<int>(sizes.size());
  // A size of 0.1 becomes the metric {100, 0, 100}, with equal lengths in every direction.
  for (double h : sizes) metric.carte.insert(metric.carte.end(), {1 / (h * h), 0, 1 / (h * h)});
  write_h_file("x.0.0.hg", metric);
  ASSERT_EQ(0, run_tqmc(&log)) << log;
  const mc_data aniso = read_mc_file("x.0.0.mc");
  const h_data hc = read_h_file("x.0.0.hc");
  EXPECT_EQ(3, hc.imax_carte);

  ASSERT_EQ(iso.nsplines, aniso.nsplines);
  for (int i = 1; i <= iso.nsplines; ++i) {
    SCOPED_TRACE(i);
    // The counts must match first, as the loop below uses one curve's count to index both.
    ASSERT_EQ(iso.splines[i].count, aniso.splines[i].count);
    for (int j = 1; j <= iso.splines[i].count; ++j)
      EXPECT_NEAR(iso.splines[i].abscisses[j], aniso.splines[i].abscisses[j], 2e-3) << j;
  }

  // the next iteration reads the metric mesh sizes back as its background
  std::rename("x.0.0.hc", "x.0.0.h");
  // adapt 1 moves the run to the next iteration: it reads the renamed x.0.0.h and writes x.0.1
  // files. Fed with its own sizes, it must give as many nodes as before and keep three values per
  // node.
  write_file("tq2d.env", "hmin 1e-3\nhmax 10\nadapt 1\n");
  ASSERT_EQ(0, run_tqmc(&log)) << log;
  EXPECT_EQ(aniso.np, read_mc_file("x.0.1.mc").np);
  EXPECT_EQ(3, read_h_file("x.0.1.hc").imax_carte);
}
}  // namespace
