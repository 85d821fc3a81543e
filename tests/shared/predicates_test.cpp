/*
 * Holds the planar predicates to small tables of hand-worked cases: unit vectors, the nearest
 * point of a segment, and whether two segments cut. The cut tests run each row with the segments
 * in both orders, since the answer must not depend on which comes first. Cases of AreteCoupe go
 * through the fixture's workspace w, whose verbosity decides if a diagnostic is logged, while
 * segments_cut takes its tolerance as an argument and returns a verdict.
 */
#include <cmath>
#include <string>

#include "test_support.h"

namespace {

using predicates_test = workspace_test;

TEST(predicates, normalize2d_scales_to_unit_length_or_zero) {
  // Length is sqrt(9 + 16) = 5, so the result is 3/5 and 4/5.
  double v[2] = {3, 4};
  normalize2d(v);
  EXPECT_DOUBLE_EQ(0.6, v[0]);
  EXPECT_DOUBLE_EQ(0.8, v[1]);
  double z[2] = {0, 0};
  normalize2d(z);
  EXPECT_EQ(0.0, z[0]);
  EXPECT_EQ(0.0, z[1]);
  // One NaN makes the length NaN; both components must then become 0, including the finite 1.
  double n[2] = {std::nan(""), 1};
  normalize2d(n);
  EXPECT_EQ(0.0, n[0]);
  EXPECT_EQ(0.0, n[1]);
}

TEST(predicates, PointEdge2d_gives_the_nearest_parameter_and_squared_distance) {
  struct row {
    double p[2], a[2], b[2];
    double t, d2;
  };
  // In the first row P is 9 + 16 = 25 from the point A = B, and t is 0 rather than 0/0. Beyond an
  // end, t is clamped: (3, 1) is measured from B = (2, 0), giving 1 + 1 = 2.
  const row rows[] = {
      {{3, 4}, {0, 0}, {0, 0}, 0, 25},  // A = B
      {{3, 1}, {0, 0}, {2, 0}, 1, 2},   // beyond B
      {{-1, 1}, {0, 0}, {2, 0}, 0, 2},  // before A
      {{1, 0.5}, {0, 0}, {2, 0}, 0.5, 0.25}, {{1, 1}, {0, 0}, {2, 2}, 0.5, 0},
  };
  for (const row& r : rows) {
    // No row expects -1, so an output left unwritten fails.
    double t = -1, d2 = -1;
    PointEdge2d(r.p, r.a, r.b, &t, &d2);
    EXPECT_DOUBLE_EQ(r.t, t);
    EXPECT_DOUBLE_EQ(r.d2, d2);
  }
}

TEST_F(predicates_test, AreteCoupe_cases) {
  struct row {
    const char* name;
    double p[2], q[2], r[2], s[2];
    int cut;
  };
  // A shared end gives 0 even when the segments overlap, while an end inside the other segment
  // gives 1.
  const row rows[] = {
      {"crossing diagonals", {0, 0}, {1, 1}, {0, 1}, {1, 0}, 1},
      {"polyline edges sharing a node", {0, 0}, {1, 0}, {1, 0}, {1, 1}, 0},
      {"shared node, overlapping", {0, 0}, {2, 0}, {0, 0}, {1, 0}, 0},
      {"disjoint collinear", {0, 0}, {1, 0}, {2, 0}, {3, 0}, 0},
      {"overlapping collinear", {0, 0}, {2, 0}, {1, 0}, {3, 0}, 1},
      {"collinear, RS covering PQ", {1, 0}, {2, 0}, {0, 0}, {3, 0}, 1},
      {"T-junction", {0, 0}, {2, 0}, {1, 0}, {1, 1}, 1},
      {"near-parallel pair within the tolerance", {0, 0}, {1, 0}, {0.5, 1e-9}, {1.5, 1e-9}, 1},
      {"parallel apart", {0, 0}, {1, 0}, {0, 1}, {1, 1}, 0},
      {"same side", {0, 0}, {1, 0}, {0.5, 0.1}, {0.7, 2}, 0},
      {"lines cross outside the segments", {0, 0}, {1, 0}, {2, -1}, {2, 1}, 0},
      {"end within the tolerance of a node", {0, 0}, {1, 0}, {1 + 1e-7, 0}, {1, 1}, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.cut, AreteCoupe(w, r.p, r.q, r.r, r.s));
    EXPECT_EQ(r.cut, AreteCoupe(w, r.r, r.s, r.p, r.q));  // symmetric in the two segments
  }
  EXPECT_EQ("", logged());
}

TEST(predicates, segments_cut_with_and_without_the_tolerance) {
  using v = cut_verdict;
  struct row {
    const char* name;
    double p[2], q[2], r[2], s[2];
    // The two verdicts differ where an end lies within the tolerance of the other segment's end or
    // line.
    cut_verdict tolerant, exact;  // with kCutTolerance, with 0
  };
  const row rows[] = {
      {"crossing diagonals", {0, 0}, {1, 1}, {0, 1}, {1, 0}, v::cut, v::cut},
      {"shared node", {0, 0}, {1, 0}, {1, 0}, {1, 1}, v::apart, v::apart},
      // RS starts 2e-8 from P and crosses PQ just after it
      {"end near an end, crossing", {0, 0}, {1, 0}, {2e-8, -1e-8}, {-1, 1}, v::apart, v::cut},
      // R on PQ, 1e-7 before Q: a T-junction without the tolerance
      {"end on the segment near its end", {0, 0}, {1, 0}, {1 - 1e-7, 0}, {1, 1}, v::apart, v::cut},
      {"end near an end, apart", {0, 0}, {1, 0}, {1 + 1e-7, 0}, {1, 1}, v::apart, v::apart},
      {"overlapping collinear", {0, 0}, {2, 0}, {1, 0}, {3, 0}, v::cut, v::cut},
      {"disjoint collinear", {0, 0}, {1, 0}, {2, 0}, {3, 0}, v::apart, v::apart},
      // 1e-9 off PQ's line: collinear and overlapping with the tolerance,
      // parallel and apart without it
      {"near-parallel overlap", {0, 0}, {1, 0}, {0.5, 1e-9}, {1.5, 1e-9}, v::cut, v::apart},
      {"zero length", {1, 1}, {1, 1}, {0, 0}, {2, 2}, v::zero_length, v::zero_length},
      {"zero length RS", {0, 0}, {2, 2}, {1, 1}, {1, 1}, v::zero_length, v::zero_length},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.tolerant, segments_cut(r.p, r.q, r.r, r.s, kCutTolerance));
    EXPECT_EQ(r.tolerant, segments_cut(r.r, r.s, r.p, r.q, kCutTolerance));
    EXPECT_EQ(r.exact, segments_cut(r.p, r.q, r.r, r.s, 0));
    EXPECT_EQ(r.exact, segments_cut(r.r, r.s, r.p, r.q, 0));
  }
}

TEST_F(predicates_test, AreteCoupe_of_a_zero_length_segment_is_0_with_a_diagnostic_at_verb_20) {
  const double p[2] = {1, 1}, r[2] = {0, 0}, s[2] = {2, 2};
  // The threshold is 20: at 19 the same call returns 0 silently. The return value alone does not
  // tell zero length from apart; segments_cut has a separate verdict for it.
  w.env.verb = 19;
  EXPECT_EQ(0, AreteCoupe(w, p, p, r, s));
  EXPECT_EQ("", logged());
  w.env.verb = 20;
  EXPECT_EQ(0, AreteCoupe(w, p, p, r, s));
  EXPECT_EQ("AreteCoupe: zero length for edge PQ or RS - P 1 1 Q 1 1 R 0 0 S 2 2\n", logged());
}
}  // namespace
