/*
 * Checks how treat_arc3points and treat_circle2points turn a three-point arc or a two-point circle
 * into a spline with added points, and how they refuse bad input. A test first calls points(),
 * which rebuilds the record p with numbered points and an empty spline S, then hands a token list
 * straight to the function under test. The outcome is read back from p and from the status and
 * text of w. Points, spline positions and tokens count from 1, so the expected lists carry an
 * unused entry at index 0.
 */
#include <cmath>
#include <string>

#include "test_support.h"
#include "data_record.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class arcs_test : public workspace_test {
 protected:
  // Points named P1, P2, ... at the given coordinates, room for max points.
  void points(std::initializer_list<std::pair<double, double>> xy, int max = 40) {
    p = data_rec();
    init_cat(p);
    // np_max is one more than the declared maximum, the same relation the reader keeps: a header
    // number of 2 gives np_max 3. The room checks in the fault rows rest on it.
    p.np_max = max + 1;
    new_spline(p, "S");
    for (const auto& q : xy) {
      new_point(p, "P" + std::to_string(p.np + 1));
      point_xy(p, p.np)[0] = q.first;
      point_xy(p, p.np)[1] = q.second;
    }
  }
  std::vector<std::string_view> list(std::initializer_list<const char*> tokens) {
    // Entry 0 is an empty filler, so the keyword sits at 1 and the names follow from 2.
    std::vector<std::string_view> out(1);
    out.insert(out.end(), tokens.begin(), tokens.end());
    return out;
  }
  // Polar angle in degrees of point i seen from (cx, cy).
  double angle(int i, double cx = 0, double cy = 0) {
    return std::atan2(point_xy(p, i)[1] - cy, point_xy(p, i)[0] - cx) * 180 / kPi;
  }
  data_rec p;
};

TEST_F(arcs_test, arcs_sweep_through_their_middle_point_in_either_direction) {
  struct row {
    const char* name;
    std::pair<double, double> p1, p2, p3;
    double first_inner, step;  // degrees: the first interior point and the step
  };
  // This arc runs from 170 to 190 degrees, across the place where atan2 jumps from 180 to -180.
  // Its step is 20 / 16 = 1.25 degrees.
  const double c170 = std::cos(170 * kPi / 180), s170 = std::sin(170 * kPi / 180);
  const row rows[] = {
      {"half circle counterclockwise", {1, 0}, {0, 1}, {-1, 0}, 11.25, 11.25},
      {"half circle clockwise", {1, 0}, {0, -1}, {-1, 0}, -11.25, -11.25},
      {"quarter circle", {1, 0}, {std::sqrt(0.5), std::sqrt(0.5)}, {0, 1}, 5.625, 5.625},
      {"quarter circle backwards",
       {0, 1},
       {std::sqrt(0.5), std::sqrt(0.5)},
       {1, 0},
       84.375,
       -5.625},
      {"across the negative x axis", {c170, s170}, {-1, 0}, {c170, -s170}, 171.25, 1.25},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    points({r.p1, r.p2, r.p3});
    treat_arc3points(w, p, 1, list({"[ARC]", "P1", "P2", "P3"}), 4);
    ASSERT_EQ(0, w.status) << w.text;
    ASSERT_EQ(20, p.np);
    const data_spline& s = p.splines[1];
    ASSERT_EQ(19, s.npoints);
    // Positions 1 and 19 hold the new outer control points 4 and 20; the ends P1 and P3 stand at 2
    // and 18. Points 5 to 19 cut the sweep into 16 equal steps, 180 / 16 = 11.25 degrees for a
    // half circle.
    EXPECT_EQ(
        (std::vector<int>{0, 4, 1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 3, 20}),
        s.points);
    for (int k = 1; k <= 15; ++k) {
      double a = r.first_inner + (k - 1) * r.step;
      double got = angle(4 + k);
      // The remainder folds whole turns away. In the last row point 19 is expected at 188.75
      // degrees while atan2 gives -171.25; the difference of -360 becomes 0.
      double d = std::remainder(got - a, 360.0);
      EXPECT_NEAR(0, d, 1e-9) << k;
      EXPECT_NEAR(1.0, std::hypot(point_xy(p, 4 + k)[0], point_xy(p, 4 + k)[1]), 1e-12);
    }
    // The outer control points continue the same steps beyond the ends: -11.25 and 191.25 degrees
    // in the first row.
    EXPECT_NEAR(0, std::remainder(angle(4) - (r.first_inner - 2 * r.step), 360.0), 1e-9);
    EXPECT_NEAR(0, std::remainder(angle(20) - (r.first_inner + 16 * r.step), 360.0), 1e-9);
    EXPECT_EQ(4, p.points[4].category);
    EXPECT_EQ(2, p.points[1].category);
    EXPECT_EQ(3, p.points[10].category);
    EXPECT_EQ(2, p.points[3].category);
    EXPECT_EQ(0, p.points[2].category);  // the middle point is no position of the spline
    EXPECT_EQ("", p.ids[10].name);
  }
}

TEST_F(arcs_test, straight_arcs_are_plain_splines) {
  points({{0, 0}, {1, 0}, {2, 0}});
  treat_arc3points(w, p, 1, list({"[ARC]", "P1", "P2", "P3"}), 4);
  ASSERT_EQ(0, w.status);
  EXPECT_EQ(3, p.np);
  // No circle passes through three points in line, so the names are kept as they are and no point
  // is added. The outer positions 1 and 5 stay 0, where no control point stands.
  EXPECT_EQ((std::vector<int>{0, 0, 1, 2, 3, 0}), p.splines[1].points);
  EXPECT_EQ(2, p.points[1].category);
  EXPECT_EQ(3, p.points[2].category);

  points({{0, 0}, {1, 1}});  // first and third the same point
  treat_arc3points(w, p, 1, list({"[ARC]", "P1", "P2", "P1"}), 4);
  ASSERT_EQ(0, w.status);
  EXPECT_EQ((std::vector<int>{0, 0, 1, 2, 1, 0}), p.splines[1].points);
}

TEST_F(arcs_test, a_circle_starts_opposite_its_second_point_and_closes) {
  points({{2, 0}, {0, 0}});
  treat_circle2points(w, p, 1, list({"[CIRCLE]", "P1", "P2"}), 3);
  ASSERT_EQ(0, w.status);
  EXPECT_EQ(17, p.np);
  // Fifteen new points, 3 to 17, stand 360 / 16 = 22.5 degrees apart. P1 is named at positions 2
  // and 18 to close the curve, and the outer positions take the neighbours across the seam, 17 and
  // 3.
  EXPECT_EQ((std::vector<int>{0, 17, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 1, 3}),
            p.splines[1].points);
  for (int k = 1; k <= 15; ++k)
    EXPECT_NEAR(0, std::remainder(angle(2 + k, 1, 0) - 22.5 * k, 360.0), 1e-9) << k;
  EXPECT_NEAR(0.0, point_xy(p, 10)[0], 1e-15);  // k = 8 lies on P2
  // Point 17 is both the outer control at position 1 and an interior point at position 17; the
  // interior category is the one it keeps.
  EXPECT_EQ(3, p.points[17].category);
  EXPECT_EQ(2, p.points[1].category);
  EXPECT_EQ(0, p.points[2].category);

  // a second circle from the same first point: an end point again
  new_spline(p, "T");
  treat_circle2points(w, p, 2, list({"[CERCLE]", "P1", "P2"}), 3);
  EXPECT_EQ(0, w.status) << w.text;
}

TEST_F(arcs_test, faults_of_arcs_and_circles) {
  struct row {
    const char* name;
    bool arc;
    std::vector<const char*> tokens;
    int max;
    const char* text;
    std::vector<std::pair<double, double>> xy = {{1, 0}, {0, 1}, {-1, 0}};
  };
  // The two overflow rows use coordinates that are finite themselves but whose powers are not: the
  // square of 1e160 would be 1e320, and a product of three values near 1e120 about 1e360, past the
  // double limit of about 1.8e308.
  const row rows[] = {
      {"arc of two names",
       true,
       {"[ARC]", "P1", "P2"},
       40,
       "spline S [ARC] number of points 2 != 3\n"},
      {"circle of three names",
       false,
       {"[CERCLE]", "P1", "P2", "P3"},
       40,
       "spline S [CIRCLE] number of points 3 != 2\n"},
      {"arc without room",
       true,
       {"[ARC]", "P1", "P2", "P3"},
       18,
       "spline S [ARC] stack overflow (too many points) 19 (raise the first number of the header, "
       "the maximum of points, to 19 at least; each [ARC] adds 17 points, each [CIRCLE] 15)\n"},
      {"circle without room",
       false,
       {"[CIRCLE]", "P1", "P2"},
       16,
       "spline S [CIRCLE] stack overflow (too many points) 17 (raise the first number of the "
       "header, the maximum of points, to 17 at least; each [ARC] adds 17 points, each [CIRCLE] "
       "15)\n"},
      {"arc point unknown",
       true,
       {"[ARC]", "P1", "X", "P3"},
       40,
       "spline S [ARC] point not found 1 0 3\n"},
      {"circle point unknown",
       false,
       {"[CIRCLE]", "Y", "P2"},
       40,
       "spline S [CIRCLE] point not found 0 2\n"},
      {"arc whose centre overflows",
       true,
       {"[ARC]", "P1", "P2", "P3"},
       40,
       "spline S [ARC] its circle is too large: the centre or the new points are not finite "
       "numbers\n",
       {{1e120, 0}, {0, 2e120}, {-3e120, 0}}},
      {"circle whose radius overflows",
       false,
       {"[CIRCLE]", "P1", "P2"},
       40,
       "spline S [CIRCLE] its circle is too large: the centre or the new points are not finite "
       "numbers\n",
       {{1e160, 0}, {-1e160, 0}, {0, 0}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // All three points count towards the room, even the one a circle does not name. The arc needs
    // 3 + 17 = 20 against an np_max of 19, the circle 3 + 15 = 18 against 17.
    points({r.xy[0], r.xy[1], r.xy[2]}, r.max);
    w.status = 0;
    std::vector<std::string_view> tokens(1);
    tokens.insert(tokens.end(), r.tokens.begin(), r.tokens.end());
    // K counts the keyword too, so the message's number of points is K - 1: two names give K = 3
    // and "2 != 3".
    const int K = static_cast<int>(r.tokens.size());
    if (r.arc)
      treat_arc3points(w, p, 1, tokens, K);
    else
      treat_circle2points(w, p, 1, tokens, K);
    EXPECT_EQ(4, w.status);
    EXPECT_STREQ(r.text, w.text);
    EXPECT_EQ(3, p.np) << "no point is added";
  }
}
}  // namespace
