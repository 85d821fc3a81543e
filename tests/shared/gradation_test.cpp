#include <cmath>
#include <random>
#include <string>

#include "test_support.h"

namespace {

class gradation_test : public workspace_test {
 protected:
  // A store of the given edges over nodes 1..n, room for max edges.
  void store(int n, std::initializer_list<std::pair<int, int>> edges, int max = 100) {
    stock_reset(w, n, max);
    for (const auto& e : edges) stock_a(w, e.first, e.second);
  }
  const int* entry(int e) { return &w.tqs_glo.stock_edges[3 * e]; }
};

// How fast the log of the size changes along an edge of length L whose size
// grows geometrically from hs to hb: ln(hb / hs) over the edge's length
// measured in that size, the integral of L / (hs (hb / hs)^t) for t from 0
// to 1, taken by Simpson's rule (within 1e-9 for the ratios met here).
double log_gradient(double hs, double hb, double L) {
  const int n = 256;
  double sum = 0;
  for (int k = 0; k <= n; ++k) {
    const double weight = k == 0 || k == n ? 1 : k % 2 ? 4 : 2;
    sum += weight * L / (hs * std::pow(hb / hs, static_cast<double>(k) / n));
  }
  return std::log(hb / hs) / (sum / (3.0 * n));
}

TEST_F(gradation_test, the_store_holds_each_edge_once_chained_by_its_smaller_node) {
  store(8, {{3, 7}, {7, 3}, {3, 5}, {1, 2}});
  EXPECT_EQ(3, w.tqs_glo.stock_count);
  EXPECT_EQ(2, w.tqs_glo.stock_head[3]);  // the newest edge first
  EXPECT_EQ((std::vector<int>{1, 3, 5}), std::vector<int>(entry(2), entry(2) + 3));
  EXPECT_EQ((std::vector<int>{0, 3, 7}), std::vector<int>(entry(1), entry(1) + 3));

  store(4, {{1, 2}, {2, 3}}, 1);
  EXPECT_EQ(2, w.status);
  EXPECT_STREQ("stock_a: stack overflow: 1\n", w.text);
  w.status = 0;
  store(4, {{1, 5}});
  EXPECT_EQ(4, w.status);
  EXPECT_STREQ("stock_a: edge 1 5 outside the nodes 1..4 of the store\n", w.text);
  w.status = 0;
  store(4, {{0, 2}});
  EXPECT_EQ(4, w.status);
}

TEST_F(gradation_test, a_steep_edge_lowers_its_larger_size_by_at_most_g_a_pass) {
  store(2, {{1, 2}});
  double h[3] = {0, 1, 4};
  const double L[2] = {0, 1};
  w.env.gradation = 1.5;
  w.env.verb = 20;
  gradate_generic(w, h, nullptr, 2, L);
  ASSERT_EQ(0, w.status);
  // pass 1 sees the sizes 1 and 4: the edge is 3 / (4 ln 4) = 0.541011 long
  // in the size, its gradient ln 4 / 0.541011 = 2.56242; pass 2 sees 8 / 3,
  // so the first correction was the bound 1 / G: (5 / 8) / ln(8 / 3) =
  // 0.637216 long, gradient ln(8 / 3) / 0.637216 = 1.53924; the goal is
  // ln 1.5 = 0.405465
  const std::string log = logged();
  EXPECT_EQ(0u, log.find("gradate_generic: gradation 1.5\n"
                         "1 | goal 1.5 = exp(0.405465) | current = exp(2.56242)\n"
                         "2 | goal 1.5 = exp(0.405465) | current = exp(1.53924)\n"))
      << log;
  EXPECT_NE(std::string::npos, log.find("| end of loop\n"));
  // converged: the edge is within the margin of the goal
  EXPECT_LT(log_gradient(1, h[2], 1) - std::log(1.5), 0.001);
  EXPECT_EQ(1.0, h[1]);
}

TEST_F(gradation_test, frozen_nodes_raise_the_smaller_size_or_block_the_edge) {
  const double L[2] = {0, 1};
  for (int frozen : {1, 2, 7}) {
    SCOPED_TRACE(frozen);
    store(2, {{1, 2}});
    double h[3] = {0, 1, 4};
    int flags[3] = {0, 0, frozen};
    w.env.gradation = 1.5;
    gradate_generic(w, h, flags, 2, L);
    EXPECT_EQ(4.0, h[2]);  // never lowered
    EXPECT_GT(h[1], 1.5 - 1e-12);
    EXPECT_EQ(2, flags[1]);
  }
  store(2, {{1, 2}});
  double h[3] = {0, 1, 4};
  int flags[3] = {0, 1, 1};
  gradate_generic(w, h, flags, 2, L);
  EXPECT_EQ(1.0, h[1]);
  EXPECT_EQ(4.0, h[2]);
  EXPECT_EQ(1, flags[1]);
}

TEST_F(gradation_test, a_node_without_size_switches_its_edges_off) {
  store(3, {{1, 2}, {2, 3}});
  double h[4] = {0, 0, 1, 100};
  double h2[4] = {0, 1, -1, 100};
  const double L[3] = {0, 1, 1};
  w.env.gradation = 1.5;
  gradate_generic(w, h, nullptr, 3, L);
  EXPECT_EQ(0.0, h[1]);
  EXPECT_LT(h[3], 100.0);                 // edge 2-3 is still active
  gradate_generic(w, h2, nullptr, 3, L);  // node 2 switches both edges off
  EXPECT_EQ(100.0, h2[3]);
  EXPECT_EQ(1.0, h2[1]);
}

TEST_F(gradation_test, the_factor_returned_and_the_switches_of_each_variant) {
  const double L[2] = {0, 1};
  struct row {
    tq_dialect dialect;
    double gradation;
    int iterations;
    double effective;  // the factor returned
    bool changed;      // whether the sizes changed
    const char* log;   // the beginning of the log at verb 10
  };
  const row rows[] = {
      {TQ_DIALECT_TQMC, 1.0, 2, 1.01, true, "gradate_generic: gradation 1.01\n"},
      {TQ_DIALECT_TQMC, 1.5, 0, 1.5, false, "gradate_generic: gradation 1.5\n"},
      {TQ_DIALECT_TQG, 1.0, 2, 1.1, true, "\ngradate_generic\n"},
      {TQ_DIALECT_TQG, 1.5, 0, 1.5, true, "\ngradate_generic\n"},
      {TQ_DIALECT_TQG, 1e30, 2, 1e30, false, ""},
      {TQ_DIALECT_TQMC, 1e30, 2, 1e30, false, "gradate_generic: gradation 1e+30\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.dialect << " " << r.gradation << " " << r.iterations);
    use_dialect(r.dialect);
    w.env.gradation = r.gradation;
    w.env.verb = 10;
    w.surface.gradation_iterations = r.iterations;
    store(2, {{1, 2}});
    double h[3] = {0, 1, 4};
    EXPECT_EQ(r.effective, gradate_generic(w, h, nullptr, 2, L));
    EXPECT_EQ(r.gradation, w.env.gradation);  // the setting stays as it was
    EXPECT_EQ(r.changed, h[2] != 4.0);
    EXPECT_EQ(0u, logged().find(r.log)) << logged();
    EXPECT_EQ(r.dialect == TQ_DIALECT_TQMC && r.iterations != 0,
              logged().find("end of loop") != std::string::npos);
  }
}

TEST_F(gradation_test, the_older_variant_reports_each_pass_against_the_goal) {
  use_dialect(TQ_DIALECT_TQG);
  store(2, {{1, 2}});
  double h[3] = {0, 1, 1.2};
  const double L[2] = {0, 1};
  w.env.gradation = 1.5;
  w.env.verb = 30;
  gradate_generic(w, h, nullptr, 2, L);
  EXPECT_NE(std::string::npos,
            logged().find("\ngradate_generic\nGoal 1.5 = exp(0.405465) | Current < Goal\n"))
      << logged();
  EXPECT_EQ(1.2, h[2]);
}

TEST_F(gradation_test, the_report_gives_the_ratio_of_incident_edges_per_node) {
  store(5, {{1, 2}, {2, 3}, {3, 4}});
  const double L[4] = {0, 1, 4, 0};
  w.env.gradation = 2;
  gradate_print(w, L, 5);
  EXPECT_SAME_TEXT(
      "\n##### gradate_print: print the intrinsic gradation of the input mesh\n"
      "number of points   5\n"
      "number of edges    3\n"
      "required gradation 2\n"
      "warning: wrong size 3 0\n"
      "warning: wrong size 4 0\n"
      "warning: unused point 5\n"
      "number of points where gradation > required gradation: 1\n"
      "maximum gradation 4 at point 2\n"
      "\n"
      "0.0 < 1/grad <= 0.1 | grad >= 10.000 |        0 0.000 \n"
      "0.1 < 1/grad <= 0.2 | grad >=  5.000 |        0 0.000 \n"
      "0.2 < 1/grad <= 0.3 | grad >=  3.333 |        1 0.200 **********\n"
      "0.3 < 1/grad <= 0.4 | grad >=  2.500 |        0 0.000 \n"
      "0.4 < 1/grad <= 0.5 | grad >=  2.000 |        0 0.000 \n"
      "0.5 < 1/grad <= 0.6 | grad >=  1.667 |        0 0.000 \n"
      "0.6 < 1/grad <= 0.7 | grad >=  1.429 |        0 0.000 \n"
      "0.7 < 1/grad <= 0.8 | grad >=  1.250 |        0 0.000 \n"
      "0.8 < 1/grad <= 0.9 | grad >=  1.111 |        0 0.000 \n"
      "0.9 < 1/grad <= 1.0 | grad >=  1.000 |        1 0.200 **********\n",
      logged());
}

TEST_F(gradation_test, stored_nodes_beyond_the_sizes_and_empty_maps_are_handled) {
  store(5, {{1, 5}});
  double h[3] = {0, 1, 2};
  const double L[2] = {0, 1};
  gradate_generic(w, h, nullptr, 2, L);
  EXPECT_EQ(4, w.status);
  EXPECT_STREQ("gradate_generic: edge 1 joins nodes 1 and 5, outside 1..2\n", w.text);
  w.status = 0;
  gradate_print(w, L, 2);
  EXPECT_EQ(4, w.status);
  w.status = 0;
  log_.clear();
  store(5, {});
  gradate_print(w, L, 0);  // n < 1: the header only
  EXPECT_EQ(0, w.status);
  EXPECT_EQ(std::string::npos, logged().find("maximum gradation"));
  gradate_generic(w, h, nullptr, 0, L);
  EXPECT_EQ(0, w.status);
}

// On random graphs: a run that ends before the pass limit leaves no active
// edge above the goal by the stopping margin, and no size moves against
// its flag.
TEST_F(gradation_test, random_graphs_end_graded_and_respect_the_flags) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> unit(0, 1);
  for (tq_dialect d : {TQ_DIALECT_TQMC, TQ_DIALECT_TQG}) {
    for (int run = 0; run < 200; ++run) {
      SCOPED_TRACE(testing::Message() << d << " run " << run);
      use_dialect(d);
      const int n = 2 + static_cast<int>(rng() % 30);
      stock_reset(w, n, 4 * n);
      for (int k = 0; k < 2 * n; ++k)
        stock_a(w, 1 + static_cast<int>(rng() % n), 1 + static_cast<int>(rng() % n));
      // a self edge is stored too: its ratio is 1 and it is never active
      const int edges = w.tqs_glo.stock_count;
      std::vector<double> L(edges + 1), h(n + 1), before;
      for (int e = 1; e <= edges; ++e) L[e] = unit(rng) < 0.05 ? 0 : 0.1 + unit(rng);
      for (int i = 1; i <= n; ++i) h[i] = unit(rng) < 0.05 ? 0 : std::exp(4 * unit(rng));
      std::vector<int> flags(n + 1), flags_before;
      const bool with_flags = run % 2 == 0;
      for (int i = 1; i <= n; ++i) flags[i] = rng() % 4 == 0 ? static_cast<int>(rng() % 3) : 0;
      before = h;
      flags_before = flags;
      w.env.gradation = 1.2 + unit(rng);
      w.env.verb = 10;
      const double G =
          gradate_generic(w, h.data(), with_flags ? flags.data() : nullptr, n, L.data());
      ASSERT_EQ(0, w.status);
      const double goal = std::log(G);
      for (int i = 1; i <= n; ++i) {
        if (!with_flags || flags_before[i] == 0) continue;
        if (flags_before[i] == 1) {
          EXPECT_EQ(before[i], h[i]) << i;
        }
        EXPECT_GE(h[i], before[i]) << i;  // never lowered
      }
      if (d == TQ_DIALECT_TQMC && logged().find("501 | goal") != std::string::npos) continue;
      for (int e = 1; e <= edges; ++e) {
        const int lo = w.tqs_glo.stock_edges[3 * e + 1], hi = w.tqs_glo.stock_edges[3 * e + 2];
        if (!(h[lo] > 0 && h[hi] > 0 && L[e] > 0)) continue;
        const int s = h[lo] <= h[hi] ? lo : hi, b = s == lo ? hi : lo;
        if (with_flags && flags[b] != 0 && flags[s] == 1) continue;  // blocked
        if (h[b] / h[s] < 1.000001) continue;
        EXPECT_LT(log_gradient(h[s], h[b], L[e]) - goal, d == TQ_DIALECT_TQMC ? 0.001 : 1e-06) << e;
      }
    }
  }
}
}  // namespace
