/*
 * Checks metrics stored as three numbers, the two diagonal entries of a symmetric matrix around
 * the shared one, where a size h along a direction gives 1/h^2. theta_to_met builds them,
 * reduc_simu finds a basis in which two of them are diagonal, donner_diag and dediag_gen go into
 * that basis and back, and intersec_met combines two. Fixed cases come first, then random pairs
 * put the same functions through one chain.
 */
#include <cmath>
#include <random>
#include <string>

#include "test_support.h"

namespace {

using metric_test = workspace_test;

constexpr double kPi = 3.14159265358979323846;

TEST(metric, theta_to_met_puts_h1_along_the_angle) {
  double m[3];
  // Sizes 1 and 2 give 1/1^2 = 1 and 1/2^2 = 0.25; the quarter turn below swaps them, up to the
  // rounding of its sine and cosine.
  theta_to_met(0, 1, 2, m);
  EXPECT_EQ(1.0, m[0]);
  EXPECT_EQ(0.0, m[1]);
  EXPECT_EQ(0.25, m[2]);
  theta_to_met(kPi / 2, 1, 2, m);
  EXPECT_NEAR(0.25, m[0], 1e-15);
  EXPECT_NEAR(0.0, m[1], 1e-15);
  EXPECT_NEAR(1.0, m[2], 1e-15);
}

TEST_F(metric_test, reduction_of_proportional_metrics_takes_the_coincident_basis) {
  const double m1[3] = {1, 0, 1}, m2[3] = {4, 0, 4};
  // Filled with 9, so that the identity basis expected below must have been written.
  double p[4] = {9, 9, 9, 9};
  reduc_simu(w, m1, m2, p);
  EXPECT_EQ(0, w.status);
  EXPECT_EQ(1.0, p[0]);
  EXPECT_EQ(0.0, p[1]);
  EXPECT_EQ(0.0, p[2]);
  EXPECT_EQ(1.0, p[3]);
}

TEST_F(metric_test, reduction_orders_the_eigenvectors_smaller_first) {
  const double m1[3] = {1, 0, 1}, m2[3] = {4, 0, 1};
  double p[4];
  reduc_simu(w, m1, m2, p);
  ASSERT_EQ(0, w.status);
  EXPECT_EQ(0.0, p[0]);
  EXPECT_EQ(1.0, std::fabs(p[1]));  // e1 = (0, +-1) for mu2 = 1
  EXPECT_EQ(1.0, p[2]);             // e2 = (1, 0) for mu1 = 4
  EXPECT_EQ(0.0, p[3]);
  double l[2];
  donner_diag(m2, p, l);
  EXPECT_EQ(1.0, l[0]);
  EXPECT_EQ(4.0, l[1]);
}

TEST_F(metric_test, reduction_failures_report_both_metrics) {
  struct row {
    double m1[3], m2[3];
    const char* text;
  };
  // In the first row m1 is singular, as 1 * 1 - 1 * 1 = 0; in the second m2 is all zero. The
  // numbers in the labels differ, so the text also tells the two failures apart.
  const row rows[] = {
      {{1, 1, 1},
       {2, 0, 2},
       "reduc_simu1 1.0000000000000000e+00 1.0000000000000000e+00 1.0000000000000000e+00\n"
       "reduc_simu2 2.0000000000000000e+00 0.0000000000000000e+00 2.0000000000000000e+00\n"},
      {{1, 0, 1},
       {0, 0, 0},
       "reduc_simu3 1.0000000000000000e+00 0.0000000000000000e+00 1.0000000000000000e+00\n"
       "reduc_simu4 0.0000000000000000e+00 0.0000000000000000e+00 0.0000000000000000e+00\n"},
  };
  for (const row& r : rows) {
    w.status = 0;
    double p[4] = {7, 7, 7, 7};
    reduc_simu(w, r.m1, r.m2, p);
    EXPECT_EQ(7, w.status);
    EXPECT_STREQ(r.text, w.text);
    EXPECT_EQ(7.0, p[0]);  // the basis is not written
  }
}

TEST_F(metric_test, intersection_of_isotropic_sizes_keeps_the_smaller) {
  const double m1[3] = {1, 0, 1}, m2[3] = {0.25, 0, 0.25};
  double m[3];
  intersec_met(w, m1, m2, m);
  EXPECT_EQ(0, w.status);
  EXPECT_DOUBLE_EQ(1.0, m[0]);
  EXPECT_DOUBLE_EQ(0.0, m[1]);
  EXPECT_DOUBLE_EQ(1.0, m[2]);
}

double quad(const double m[3], double x, double y) {
  return m[0] * x * x + 2 * m[1] * x * y + m[2] * y * y;
}

double bilinear(const double m[3], const double a[2], const double b[2]) {
  return m[0] * a[0] * b[0] + m[1] * (a[0] * b[1] + a[1] * b[0]) + m[2] * a[1] * b[1];
}

TEST_F(metric_test, random_metrics_are_reduced_rebuilt_and_intersected_soundly) {
  std::mt19937_64 rng(2024);
  std::uniform_real_distribution<double> angle(0, kPi), logsize(-1, 1);
  for (int i = 0; i < 20000; ++i) {
    double m1[3], m2[3];
    // Sizes run from 0.1 to 10. The seed is fixed, but the standard leaves the distribution's
    // algorithm to the library, so the metrics behind a failing i can differ between platforms.
    theta_to_met(angle(rng), std::pow(10, logsize(rng)), std::pow(10, logsize(rng)), m1);
    theta_to_met(angle(rng), std::pow(10, logsize(rng)), std::pow(10, logsize(rng)), m2);
    double p[4];
    reduc_simu(w, m1, m2, p);
    ASSERT_EQ(0, w.status) << w.text;
    const double e1[2] = {p[0], p[1]}, e2[2] = {p[2], p[3]};
    for (const double* m : {m1, m2}) {
      // both metrics are diagonal in (e1, e2)
      const double off = bilinear(m, e1, e2);
      // The geometric mean of the two diagonal values makes the bound relative, whatever the size
      // of the metric.
      const double scale = std::sqrt(bilinear(m, e1, e1) * bilinear(m, e2, e2));
      ASSERT_LE(std::fabs(off), 1e-9 * scale) << i;
      // and come back from their diagonal values
      double l[2], back[3];
      donner_diag(m, p, l);
      dediag_gen(l, p, back);
      const double norm = std::fabs(m[0]) + std::fabs(m[2]);
      for (int k = 0; k < 3; ++k) ASSERT_NEAR(m[k], back[k], 1e-9 * norm) << i;
    }
    // the intersection is nowhere larger than either size
    double mi[3];
    intersec_met(w, m1, m2, mi);
    ASSERT_EQ(0, w.status);
    for (int k = 0; k < 8; ++k) {
      const double a = angle(rng), x = std::cos(a), y = std::sin(a);
      // A larger form means a smaller size, so the intersection must reach the larger of the two
      // in the directions tried; the factor leaves room for rounding.
      const double wanted = std::fmax(quad(m1, x, y), quad(m2, x, y));
      ASSERT_GE(quad(mi, x, y), wanted * (1 - 1e-9)) << i;
    }
  }
}
}  // namespace
