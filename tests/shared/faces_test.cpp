#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "curve_cases.h"
#include "faces.h"

namespace {

// G's subdomain entries (curve, orientation, reference), with nothing else.
g_data entries(const std::vector<g_domain>& list) {
  g_data g;
  g.ndomaines = static_cast<int>(list.size());
  g.domaines.resize(1);
  g.domaines.insert(g.domaines.end(), list.begin(), list.end());
  return g;
}

// A closed square curve of corners (a, a) and (b, b), counter-clockwise,
// its nodes appended to xy.
std::vector<int> square(std::vector<double>& xy, double a, double b) {
  const int first = static_cast<int>(xy.size() / 2) + 1;
  xy.insert(xy.end(), {a, a, b, a, b, b, a, b});
  return {first, first + 1, first + 2, first + 3, first};
}

double face_area(const domain_faces& d, const domain_face& f) {
  double a = std::fabs(d.loops[f.outer].area);
  for (int h : f.holes) a -= std::fabs(d.loops[h].area);
  return a;
}

struct expected_face {
  double area;  // the outer loop's less the holes'
  size_t holes;
  int reference;
  int entry;
};
struct point_in {
  double x, y;
  int face;  // -1: in none
};

struct face_case {
  const char* name;
  std::vector<double> xy;
  std::vector<std::vector<int>> curves;
  std::vector<g_domain> entries;
  std::vector<expected_face> faces;
  std::vector<face_problem_kind> problems;
  std::vector<point_in> points;
};

std::vector<face_case> cases() {
  std::vector<face_case> out;
  {
    face_case c{"one hole: the square less the hole",   {}, {}, {{1, 1, 7}}, {{12, 1, 7, 1}}, {},
                {{0.5, 0.5, 0}, {2, 2, -1}, {5, 5, -1}}};
    c.xy = {0, 0, 4, 0, 4, 4, 0, 4};
    c.curves = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, square(c.xy, 1, 3)};
    out.push_back(c);
  }
  {
    face_case c{"the hole itself named, along its curve",
                {},
                {},
                {{2, 1, 8}},
                {{4, 0, 8, 1}},
                {},
                {{0.5, 0.5, -1}, {2, 2, 0}}};
    c.curves = {square(c.xy, 0, 4), square(c.xy, 1, 3)};
    out.push_back(c);
  }
  {
    // S (0..10) holds A (2..8) holds B (4..6): S less A, and A less B named
    // from B's outside
    face_case c{"nested holes",
                {},
                {},
                {{1, 1, 1}, {3, 0, 2}},
                {{64, 1, 1, 1}, {32, 1, 2, 2}},
                {},
                {{1, 1, 0}, {3, 3, 1}, {5, 5, -1}, {20, 20, -1}}};
    c.curves = {square(c.xy, 0, 10), square(c.xy, 2, 8), square(c.xy, 4, 6)};
    out.push_back(c);
  }
  {
    face_case c{"an island inside a hole",
                {},
                {},
                {{1, 1, 1}, {3, 1, 5}},
                {{64, 1, 1, 1}, {4, 0, 5, 2}},
                {},
                {{1, 1, 0}, {3, 3, -1}, {5, 5, 1}}};
    c.curves = {square(c.xy, 0, 10), square(c.xy, 2, 8), square(c.xy, 4, 6)};
    out.push_back(c);
  }
  {
    // both sides of the hole's curve against the square name one face: the
    // second entry names it again
    face_case c{"the same face named twice", {}, {}, {{1, 1, 7}, {2, 0, 9}}, {{12, 1, 7, 1}},
                {FACE_NAMED_AGAIN},          {}};
    c.curves = {square(c.xy, 0, 4), square(c.xy, 1, 3)};
    out.push_back(c);
  }
  {
    face_case c{"a clockwise loop with nothing around it, a curve the mesh lacks",
                {},
                {},
                {{1, 0, 7}, {9, 1, 3}},
                {},
                {FACE_CLOCKWISE_ALONE, FACE_NO_CURVE},
                {}};
    c.curves = {square(c.xy, 0, 4)};
    out.push_back(c);
  }
  {
    // curve 1 ends at V (0, 0) on a segment of zero length, so that its
    // walk leaves V by the first curve there, east along curve 2; walking
    // back down curve 3, the walk turns east too: it meets the first walk
    // and does not close
    face_case c{"a walk that does not close", {}, {}, {{3, 1, 4}}, {}, {FACE_OPEN_WALK}, {}};
    c.xy = {-1, -1, 0, 0, 0, 0, 1, 0, 0, 1};  // A, W (on V), V, B, C
    c.curves = {{1, 2, 3}, {4, 3}, {3, 5}};
    out.push_back(c);
  }
  return out;
}

TEST(faces, entries_name_faces_holes_and_problems) {
  for (const face_case& fc : cases()) {
    SCOPED_TRACE(fc.name);
    const mc_data c = make_polylines(fc.xy, fc.curves);
    domain_faces d;
    trace_faces(entries(fc.entries), mc_curves(c), d);
    ASSERT_EQ(fc.faces.size(), d.faces.size());
    for (size_t f = 0; f < fc.faces.size(); ++f) {
      EXPECT_DOUBLE_EQ(fc.faces[f].area, face_area(d, d.faces[f])) << f;
      EXPECT_EQ(fc.faces[f].holes, d.faces[f].holes.size()) << f;
      EXPECT_EQ(fc.faces[f].reference, d.faces[f].reference) << f;
      EXPECT_EQ(fc.faces[f].entry, d.faces[f].entry) << f;
    }
    ASSERT_EQ(fc.problems.size(), d.problems.size());
    for (size_t p = 0; p < fc.problems.size(); ++p) EXPECT_EQ(fc.problems[p], d.problems[p].kind);
    for (const point_in& p : fc.points) {
      const double xy[2] = {p.x, p.y};
      EXPECT_EQ(p.face, face_holding(mc_curves(c), d, xy)) << p.x << " " << p.y;
    }
  }
}

TEST(faces, problems_say_which_entry_and_where_the_walk_stops) {
  std::vector<face_case> all = cases();
  const face_case& named_twice = all[4];
  domain_faces d;
  mc_data c = make_polylines(named_twice.xy, named_twice.curves);
  trace_faces(entries(named_twice.entries), mc_curves(c), d);
  ASSERT_EQ(1u, d.problems.size());
  EXPECT_EQ(2, d.problems[0].entry);
  EXPECT_EQ(0, d.problems[0].face);

  const face_case& open = all[6];
  c = make_polylines(open.xy, open.curves);
  trace_faces(entries(open.entries), mc_curves(c), d);
  ASSERT_EQ(1u, d.problems.size());
  const face_loop& walk = d.loops[d.problems[0].loop];
  EXPECT_EQ(0, walk.nsteps);
  EXPECT_EQ(3, walk.stop_curve);  // back down curve 3, to V
  EXPECT_EQ(3, walk.stop_node);
  // the closed walk round the free ends A and B turns back at both
  EXPECT_EQ((std::vector<int>{4, 1}), d.loops[0].dead_ends);
}

TEST(faces, the_walk_takes_the_curve_that_turns_most_to_the_left) {
  // a square split by a diagonal: along the bottom, the walk turns up the
  // right side, then takes the diagonal back, not the top
  const mc_data c =
      make_polylines({0, 0, 1, 0, 1, 1, 0, 1}, {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {3, 1}});
  domain_faces d;
  const face_curves curves = mc_curves(c);
  trace_faces(entries({{1, 1, 1}}), curves, d);
  ASSERT_EQ(1u, d.faces.size());
  const int_run steps = loop_steps(d, d.loops[d.faces[0].outer]);
  EXPECT_EQ((std::vector<int>{1, 2, 5}), std::vector<int>(steps.begin(), steps.end()));
  EXPECT_DOUBLE_EQ(0.5, d.loops[d.faces[0].outer].area);
  const double inside[2] = {0.75, 0.25}, outside[2] = {0.25, 0.75};
  EXPECT_TRUE(inside_loop(curves, d, d.faces[0].outer, inside));
  EXPECT_FALSE(inside_loop(curves, d, d.faces[0].outer, outside));

  // the only way on, straight ahead, with a turn that is not a number (its
  // cross product inf - inf): the walk turns back there as at a dead end
  const mc_data straight = make_polylines({-1e300, -1e300, 0, 0, 1e300, 1e300}, {{1, 2}, {2, 3}});
  trace_faces(g_data(), mc_curves(straight), d);
  const int_run walk = loop_steps(d, d.loops[0]);
  EXPECT_EQ((std::vector<int>{1, -1}), std::vector<int>(walk.begin(), walk.end()));
  EXPECT_EQ((std::vector<int>{2, 1}), d.loops[0].dead_ends);
}

// The even-odd rule over every side of a polygon, for comparison.
bool inside_polygon(const std::vector<double>& xy, const double p[2]) {
  bool inside = false;
  const size_t n = xy.size() / 2;
  for (size_t s = 0; s < n; ++s) {
    const double* u = &xy[2 * s];
    const double* v = &xy[2 * ((s + 1) % n)];
    if ((u[1] > p[1]) != (v[1] > p[1]) &&
        p[0] < u[0] + (p[1] - u[1]) * (v[0] - u[0]) / (v[1] - u[1]))
      inside = !inside;
  }
  return inside;
}

TEST(faces, a_long_loop_answers_as_the_even_odd_rule_over_all_its_sides) {
  // a star of 400 nodes (long sides across many bands, level sides, spikes)
  // and a comb, each one closed curve
  for (int shape = 0; shape < 2; ++shape) {
    SCOPED_TRACE(shape == 0 ? "star" : "comb");
    std::vector<double> xy;
    if (shape == 0) {
      for (int k = 0; k < 400; ++k) {
        const double t = 2 * kPi * k / 400, r = k % 2 ? 1.0 : 0.3 + 0.6 * ((k / 2) % 3 == 0);
        xy.insert(xy.end(), {r * std::cos(t), r * std::sin(t)});
      }
    } else {  // 99 teeth 1 high on y = 0, closed along y = -0.1
      for (int tooth = 0; tooth < 99; ++tooth) {
        const double x = tooth * 0.01;
        xy.insert(xy.end(), {x, 0, x, 1, x + 0.005, 1, x + 0.005, 0});
      }
      xy.insert(xy.end(), {0.995, -0.1, 0, -0.1});
    }
    const int n = static_cast<int>(xy.size() / 2);
    std::vector<int> ring;
    for (int k = 1; k <= n; ++k) ring.push_back(k);
    ring.push_back(1);
    const mc_data c = make_polylines(xy, {ring});
    domain_faces d;
    const face_curves curves = mc_curves(c);
    trace_faces(g_data(), curves, d);
    ASSERT_EQ(2u, d.loops.size());
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-1.2, 1.2);
    int inside = 0;
    for (int t = 0; t < 20000; ++t) {
      double p[2] = {coordinate(random), coordinate(random)};
      if (t % 4 == 0) p[1] = xy[2 * (t % n) + 1];  // level with a node
      const bool expected = inside_polygon(xy, p);
      inside += expected;
      for (int l = 0; l < 2; ++l)
        ASSERT_EQ(expected, inside_loop(curves, d, l, p)) << p[0] << " " << p[1];
    }
    EXPECT_GT(inside, 100);
  }
}

// The subdomain problems of entries over curves, each as its kind, entry,
// other entry, points and curves.
struct expected_problem {
  subdomain_problem_kind kind;
  int entry, other_entry;
  std::vector<int> points, curves;
};

std::vector<subdomain_problem> problems_of(const g_data& g, const face_curves& c) {
  domain_faces d;
  trace_faces(g, c, d);
  std::vector<subdomain_problem> found;
  check_subdomains(g, c, d, found);
  return found;
}
std::vector<subdomain_problem> problems_of(const g_data& g, const mc_data& c) {
  return problems_of(g, mc_curves(c));
}

void expect_problems(const std::vector<expected_problem>& expected,
                     const std::vector<subdomain_problem>& found) {
  ASSERT_EQ(expected.size(), found.size());
  for (size_t k = 0; k < found.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(expected[k].kind, found[k].kind);
    EXPECT_EQ(expected[k].entry, found[k].entry);
    EXPECT_EQ(expected[k].other_entry, found[k].other_entry);
    EXPECT_EQ(expected[k].points, found[k].points);
    EXPECT_EQ(expected[k].curves, found[k].curves);
  }
}

TEST(faces, entries_that_are_surely_mistakes_are_found_with_what_they_involve) {
  struct row {
    const char* name;
    std::vector<std::vector<int>> curves;  // over the nodes of a square (0, 4) and a hole (1, 3)
    std::vector<g_domain> entries;
    std::vector<expected_problem> problems;
  };
  // nodes 1-4: the square's corners, 5-8: the hole's, 9-12: a second hole's
  const std::vector<double> xy = {0, 0, 4, 0, 4,   4,   0,   4,   1,   1,   3,   1,
                                  3, 3, 1, 3, 3.3, 0.3, 3.7, 0.3, 3.7, 0.7, 3.3, 0.7};
  const std::vector<int> outer = {1, 2, 3, 4, 1}, hole = {5, 6, 7, 8, 5};
  const row rows[] = {
      {"the square less the hole", {outer, hole}, {{1, 1, 7}}, {}},
      {"the square with its flag the wrong way",
       {outer},
       {{1, 0, 7}},
       {{SUBDOMAIN_FLIP_FLAG, 1, 0, {}, {1}}}},
      {"a chain that does not close: its free ends",
       {{1, 2}, {2, 3}},
       {{1, 1, 7}},
       {{SUBDOMAIN_OPEN_WALK, 1, 0, {3, 1}, {2, 1}}}},
      {"a chain in a named square",
       {outer, {5, 6}, {6, 7}},
       {{1, 1, 7}, {2, 1, 7}},
       {{SUBDOMAIN_OPEN_WALK, 2, 0, {7, 5}, {3, 2}}}},
      {"the hole's curve against it names the square again, another reference",
       {outer, hole},
       {{1, 1, 7}, {2, 0, 9}},
       {{SUBDOMAIN_OTHER_REFERENCE, 2, 1, {}, {}}}},
      {"named again with the same reference", {outer, hole}, {{1, 1, 7}, {2, 0, 7}}, {}},
      {"an interface the wrong way: both entries name the square",
       {outer, hole},
       {{2, 1, 5}, {2, 0, 7}, {1, 1, 9}},
       {{SUBDOMAIN_OTHER_REFERENCE, 3, 2, {}, {}}}},
      {"the disc named, the part around it not",
       {outer, hole},
       {{2, 1, 7}},
       {{SUBDOMAIN_INSIDE_UNNAMED, 1, 0, {}, {2, 1}}}},
      {"the disc and the part around it", {outer, hole}, {{2, 1, 5}, {2, 0, 7}}, {}},
      {"the disc in an unnamed part that holds another hole",
       {outer, hole, {9, 10, 11, 12, 9}},
       {{2, 1, 7}},
       {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    expect_problems(r.problems, problems_of(entries(r.entries), make_polylines(xy, r.curves)));
  }
  // an island inside a hole: the part around the island is the hole of a
  // named face, left empty on purpose
  std::vector<double> nested;
  const std::vector<std::vector<int>> rings = {square(nested, 0, 10), square(nested, 2, 8),
                                               square(nested, 4, 6)};
  expect_problems({}, problems_of(entries({{1, 1, 1}, {3, 1, 5}}), make_polylines(nested, rings)));
}

TEST(faces, imposed_points_outside_the_named_faces_or_beside_a_curve_s_nodes) {
  // G: a square A B C D of one curve per side, each with free outer
  // positions, a hole E F G H of one closed curve, and imposed points
  g_data g;
  g.coor = {0, 0, 4, 0, 4, 4, 0, 4, 1, 1, 3, 1, 3, 3, 1, 3};
  const double imposed[][2] = {
      {0.5, 0.5},  // 9: inside the face
      {2, 2},      // 10: in the hole
      {5, 5},      // 11: outside the square
      {2, 0},      // 12: on AB, no node of it
      {4, 0},      // 13: on B's place, a point of its own: a node's very coordinates
      {2, 1},      // 14: on the hole's curve
  };
  for (const auto& p : imposed) g.coor.insert(g.coor.end(), {p[0], p[1]});
  g.np = static_cast<int>(g.coor.size() / 2);
  g.ninterior = g.np;
  g.splines.resize(1);
  for (std::vector<int> list : {std::vector<int>{0, 1, 2, 0},
                                {0, 2, 3, 0},
                                {0, 3, 4, 0},
                                {0, 4, 1, 0},
                                {8, 5, 6, 7, 8, 5, 6}}) {
    g_spline s;
    s.points = {0};
    s.points.insert(s.points.end(), list.begin(), list.end());
    s.count = static_cast<int>(list.size());
    g.splines.push_back(s);
  }
  g.nsplines = 5;
  g.imposes.resize(1);
  for (int k = 9; k <= 14; ++k) g.imposes.push_back({k, 0});
  g.nimposes = 6;
  g.domaines = {{}, {1, 1, 3}};
  g.ndomaines = 1;

  const face_curves c = g_curves(g);
  ASSERT_EQ(5, c.ncurves);
  const auto nodes = [&](int i) {
    return std::vector<int>(c.curves[i].points + 1, c.curves[i].points + 1 + c.curves[i].count);
  };
  EXPECT_EQ((std::vector<int>{1, 2}), nodes(1));  // the outer positions left out
  EXPECT_EQ((std::vector<int>{5, 6, 7, 8, 5}), nodes(5));
  EXPECT_EQ(&g.coor[0], c.coor);  // G's coordinates read where they are
  expect_problems({{POINT_OUTSIDE_FACES, 0, 0, {10}, {}},
                   {POINT_OUTSIDE_FACES, 0, 0, {11}, {}},
                   {POINT_ON_CURVE, 0, 0, {12}, {1}},
                   {POINT_ON_CURVE, 0, 0, {14}, {5}}},
                  problems_of(g, c));
  g.ndomaines = 0;  // no face named: the points are not checked
  expect_problems({}, problems_of(g, c));
}

}  // namespace
