#include <algorithm>
#include <random>
#include <string>

#include "brute_force.h"
#include "curve_cases.h"
#include "operations.h"
#include "repairs.h"
#include "welldef_scans.h"

namespace {

// A random boundary of a few curves in the unit square: crossings, nodes
// snapped to a coarse lattice (so that collinear overlaps and nodes lying
// exactly on foreign edges are frequent), shared end nodes, closed curves,
// long winding curves (indexed in several pieces) and fixed nodes on no
// curve, some of them in the middle of an edge.
struct boundary {
  mc_data c;
  h_data h;
};

boundary random_boundary(std::mt19937_64& rng, const char* element, int step) {
  std::uniform_real_distribution<double> unit(0, 1);
  auto coordinate = [&] {
    const double u = unit(rng);
    return unit(rng) < 0.5 ? std::round(u * 8) / 8 : u;
  };
  const int ncurves = 2 + static_cast<int>(rng() % 7);
  std::vector<std::pair<double, double>> ends;
  std::vector<std::pair<int, int>> curve_ends;
  for (int i = 0; i < ncurves; ++i) {
    int first, last;
    const unsigned kind = rng() % 4;
    if (kind == 0 && !curve_ends.empty()) {
      first = curve_ends.back().second;  // shares the previous curve's end
    } else {
      ends.emplace_back(coordinate(), coordinate());
      first = static_cast<int>(ends.size());
    }
    if (kind == 1) {
      last = first;  // closed
    } else {
      ends.emplace_back(coordinate(), coordinate());
      last = static_cast<int>(ends.size());
    }
    curve_ends.emplace_back(first, last);
  }
  std::vector<int> isolated;
  for (int i = static_cast<int>(rng() % 3); i > 0; --i) {
    ends.emplace_back(coordinate(), coordinate());
    isolated.push_back(static_cast<int>(ends.size()));
  }
  boundary b;
  mc_data& c = b.c;
  c.kind = tqs_find_element(element);
  c.nextremites = static_cast<int>(ends.size());
  for (const auto& e : ends) c.coor.insert(c.coor.end(), {e.first, e.second});
  c.nsplines = ncurves;
  c.splines.resize(ncurves + 1);
  for (int i = 1; i <= ncurves; ++i) {
    mc_spline& s = c.splines[i];
    const bool winding = rng() % 5 == 0;  // nodes near the chord, many of them
    const int segments =
        step * (winding ? 17 + static_cast<int>(rng() % 24) : 1 + static_cast<int>(rng() % 4));
    const bool straight = !winding && rng() % 3 == 0;  // collinear nodes between the ends
    const int A = curve_ends[i - 1].first, B = curve_ends[i - 1].second;
    s.points = {0, A};
    for (int k = 1; k < segments; ++k) {
      const double t = static_cast<double>(k) / segments;
      const double x = ends[A - 1].first + t * (ends[B - 1].first - ends[A - 1].first);
      const double y = ends[A - 1].second + t * (ends[B - 1].second - ends[A - 1].second);
      if (straight)
        c.coor.insert(c.coor.end(), {x, y});
      else if (winding)
        c.coor.insert(c.coor.end(), {std::round((x + 0.05 * (unit(rng) - 0.5)) * 256) / 256,
                                     std::round((y + 0.05 * (unit(rng) - 0.5)) * 256) / 256});
      else
        c.coor.insert(c.coor.end(), {coordinate(), coordinate()});
      s.points.push_back(static_cast<int>(c.coor.size() / 2));
    }
    s.points.push_back(B);
    s.count = segments + 1;
    s.abscisses = {0, 0};
    for (int k = 2; k <= s.count; ++k) {
      const double* p = &c.coor[2 * (s.points[k - 1] - 1)];
      const double* q = &c.coor[2 * (s.points[k] - 1)];
      s.abscisses.push_back(s.abscisses.back() + std::hypot(q[0] - p[0], q[1] - p[1]));
    }
  }
  for (int N : isolated) {
    if (rng() % 2 == 0) continue;  // stays where it is
    // in the middle of an edge
    const mc_spline& s = c.splines[1 + rng() % ncurves];
    const int k = 1 + static_cast<int>(rng() % (s.count - 1));
    for (int x = 0; x < 2; ++x)
      c.coor[2 * (N - 1) + x] =
          (c.coor[2 * (s.points[k] - 1) + x] + c.coor[2 * (s.points[k + 1] - 1) + x]) / 2;
  }
  c.np = static_cast<int>(c.coor.size() / 2);
  c.ninterior = c.np - c.nextremites;
  c.xmin = c.ymin = 0;
  c.xmax = c.ymax = 1;
  std::uniform_real_distribution<double> size(0.05, 0.5);
  std::vector<double> sizes;
  for (int k = 0; k < c.np; ++k) sizes.push_back(size(rng));
  b.h = make_h(sizes);
  return b;
}

struct repaired {
  int status;
  std::string text, mc, hc, log;
};

// welldef, the renumbering and the closeness check, with the given scans.
repaired repair(const boundary& b, crossing_scan scan, void (*closeness)(const tqw&, mc_data&),
                double hmin) {
  tqw w;
  log_capture log;
  w.log = log.stream();
  init_env(w);
  w.env.verb = 50;
  w.env.welldef = 3;
  w.env.hmin = hmin;
  init_edge_stack(w, 50000);
  const mc_data smo = b.c;
  mc_data c = b.c;
  h_data h = b.h;
  h_data bgh;
  const int before = c.np;
  welldef_scanning(w, smo, bgh, c, h, scan);
  if (w.status == 0 && c.np != before) welldef_renum(w, c, h);
  if (w.status == 0) closeness(w, c);
  repaired r;
  r.status = w.status;
  r.text = w.text;
  g_data none;
  none.domaines.resize(1);
  tqw quiet;
  r.mc = captured([&](FILE* f) { write_mc(quiet, f, none, c); });
  r.hc = captured([&](FILE* f) { write_h(quiet, f, h); });
  // the zero-length diagnostics of the cut test name the pairs a scan
  // looks at, which the indexed scan chooses fewer of
  const std::string all = log.text();
  for (size_t start = 0; start < all.size();) {
    const size_t end = std::min(all.find('\n', start), all.size() - 1) + 1;
    if (all.compare(start, 11, "AreteCoupe:") != 0) r.log.append(all, start, end - start);
    start = end;
  }
  return r;
}

TEST(repair_scale, indexed_and_plain_repairs_give_the_same_meshes) {
  const struct {
    const char* element;
    int step;
  } kinds[] = {{"p1", 1}, {"p2", 2}, {"q1.0", 1}, {"q1.1", 2}, {"q2.0", 2}, {"q2.1", 4}};
  std::mt19937_64 rng(20261215);
  int crossings = 0, moves = 0;
  for (const auto& kind : kinds) {
    for (int run = 0; run < 100; ++run) {
      SCOPED_TRACE(testing::Message() << kind.element << " run " << run);
      const boundary b = random_boundary(rng, kind.element, kind.step);
      const double hmin = run % 5 == 0 ? 0.05 : 0;
      const repaired fast = repair(b, stack_cutting_units, welldefhausdorff, hmin);
      const repaired plain = repair(b, brute_force_crossings, brute_force_closeness, hmin);
      ASSERT_EQ(plain.status, fast.status);
      ASSERT_EQ(plain.text, fast.text);
      ASSERT_EQ(plain.log, fast.log);
      ASSERT_EQ(plain.mc, fast.mc);
      ASSERT_EQ(plain.hc, fast.hc);
      crossings += plain.log.find("intersects") != std::string::npos;
      moves += plain.log.find("moved (direction") != std::string::npos;
    }
  }
  // the generated boundaries do exercise both repairs
  EXPECT_GT(crossings, 400) << crossings;
  EXPECT_GT(moves, 150) << moves;
}

// A boundary of open curves given by their points; the ends of every curve
// are numbered first.
boundary from_curves(const std::vector<std::vector<double>>& curves, const char* element) {
  std::vector<double> xy;
  std::vector<std::vector<int>> nodes(curves.size());
  for (size_t i = 0; i < curves.size(); ++i) {
    const std::vector<double>& p = curves[i];
    xy.insert(xy.end(), {p[0], p[1], p[p.size() - 2], p.back()});
    nodes[i] = {static_cast<int>(xy.size() / 2) - 1};
  }
  for (size_t i = 0; i < curves.size(); ++i) {
    const std::vector<double>& p = curves[i];
    for (size_t k = 2; k + 2 < p.size(); k += 2) {
      xy.insert(xy.end(), {p[k], p[k + 1]});
      nodes[i].push_back(static_cast<int>(xy.size() / 2));
    }
    nodes[i].push_back(2 * static_cast<int>(i) + 2);
  }
  boundary b;
  b.c = make_polylines(xy, nodes);
  b.c.nextremites = 2 * static_cast<int>(curves.size());
  b.c.ninterior = b.c.np - b.c.nextremites;
  b.c.kind = tqs_find_element(element);
  b.c.xmin = b.c.ymin = 1e300;
  b.c.xmax = b.c.ymax = -1e300;
  for (size_t k = 0; k < xy.size(); k += 2) {
    b.c.xmin = std::min(b.c.xmin, xy[k]);
    b.c.xmax = std::max(b.c.xmax, xy[k]);
    b.c.ymin = std::min(b.c.ymin, xy[k + 1]);
    b.c.ymax = std::max(b.c.ymax, xy[k + 1]);
  }
  b.h = make_h(std::vector<double>(b.c.np, 0.1));
  return b;
}

TEST(repair_scale, long_units_over_a_fine_boundary_and_coincident_nodes) {
  // a zigzag of 1000 short edges under two units that span the domain (too
  // wide for the grid's cells), one of them through nodes of the zigzag;
  // then a curve whose 40 nodes all coincide, on the zigzag
  std::vector<double> zigzag, diagonal = {-1, -1, 500, 500, 1001, 1001};
  std::vector<double> across = {-1, 0.5, 500.25, 0.5, 1001, 0.5}, knot;
  for (int k = 0; k <= 1000; ++k) zigzag.insert(zigzag.end(), {double(k), k % 2 ? 1.0 : 0.0});
  for (int k = 0; k < 41; ++k) knot.insert(knot.end(), {250.5, 0.5});
  for (const char* element : {"p1", "p2"}) {
    SCOPED_TRACE(element);
    const boundary b = from_curves({zigzag, diagonal, across, knot}, element);
    const repaired fast = repair(b, stack_cutting_units, welldefhausdorff, 0);
    const repaired plain = repair(b, brute_force_crossings, brute_force_closeness, 0);
    EXPECT_EQ(plain.status, fast.status);
    EXPECT_EQ(plain.text, fast.text);
    EXPECT_EQ(plain.log, fast.log);
    EXPECT_EQ(plain.mc, fast.mc);
    EXPECT_EQ(plain.hc, fast.hc);
    EXPECT_NE(std::string::npos, plain.log.find("intersects"));
  }
}

TEST(repair_scale, more_units_to_split_than_the_stack_holds_is_status_2) {
  // a straight line of 50002 unit edges under a zigzag of 50001 longer
  // edges that each cross two of them: 50001 distinct units to split
  const int n = 50002;
  mc_data c;
  c.nextremites = 4;
  c.coor = {0, 0, static_cast<double>(n), 0, 0.5, -1, n - 0.5, (n % 2) ? -1.0 : 1.0};
  c.nsplines = 2;
  c.splines.resize(3);
  mc_spline& line = c.splines[1];
  mc_spline& zigzag = c.splines[2];
  line.points = {0, 1};
  zigzag.points = {0, 3};
  for (int k = 1; k < n; ++k) {
    c.coor.insert(c.coor.end(), {static_cast<double>(k), 0});
    line.points.push_back(static_cast<int>(c.coor.size() / 2));
  }
  line.points.push_back(2);
  for (int k = 1; k < n - 1; ++k) {
    c.coor.insert(c.coor.end(), {k + 0.5, k % 2 ? 1.0 : -1.0});
    zigzag.points.push_back(static_cast<int>(c.coor.size() / 2));
  }
  zigzag.points.push_back(4);
  for (mc_spline* s : {&line, &zigzag}) {
    s->count = static_cast<int>(s->points.size()) - 1;
    s->abscisses = {0};
    for (int k = 1; k <= s->count; ++k) s->abscisses.push_back(3.0 * k);
  }
  line.abscisses.assign(line.abscisses.size(), 0);
  for (int k = 1; k <= line.count; ++k) line.abscisses[k] = k - 1;
  c.np = static_cast<int>(c.coor.size() / 2);
  c.ninterior = c.np - 4;
  c.xmax = n;
  c.ymin = -1;
  c.ymax = 1;
  h_data h = make_h(std::vector<double>(c.np, 1.0));
  tqw w;
  init_env(w);
  w.env.welldef = 1;
  init_edge_stack(w, 50000);
  welldef(w, c, h_data(), c, h);
  EXPECT_EQ(2, w.status);
  EXPECT_STREQ("stack overflow (too many edges) 50000\n", w.text);
}
}  // namespace
