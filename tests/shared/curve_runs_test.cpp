// The runs of curve units: how the curves are cut into runs, the unit pairs
// the grid of runs gives against every pair tested, and the crossings found
// through them with their warning.
#include "curve_runs.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "curve_cases.h"

namespace {

// Curves of 1, 2, 16, 17 and 40 segments, each a random walk of short steps
// from a point of [0, 3]^2, so that curves and units cross and meet often.
mc_data wandering_curves(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> at(0, 3), turn(-1.2, 1.2);
  std::vector<double> xy;
  std::vector<std::vector<int>> curves;
  for (int segments : {1, 2, 16, 17, 40}) {
    double x = at(rng), y = at(rng), heading = 6.3 * at(rng);
    std::vector<int> nodes;
    for (int k = 0; k <= segments; ++k) {
      xy.insert(xy.end(), {x, y});
      nodes.push_back(static_cast<int>(xy.size() / 2));
      heading += turn(rng);
      x += 0.2 * std::cos(heading);
      y += 0.2 * std::sin(heading);
    }
    curves.push_back(nodes);
  }
  return make_polylines(xy, curves);
}

// Curves of 16, 17 and 40 segments that go one way along x (or y), with
// steps along it of random length, often none, and the other coordinate
// wandering: most runs go one way, their units' boxes often touching one
// two further on.
mc_data going_curves(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> at(0, 3), step(-0.1, 0.2), side(-0.3, 0.3);
  std::vector<double> xy;
  std::vector<std::vector<int>> curves;
  int k = 0;
  for (int segments : {16, 17, 40}) {
    double along = at(rng), across = at(rng);
    const bool along_y = ++k == 2;
    std::vector<int> nodes;
    for (int n = 0; n <= segments; ++n) {
      xy.insert(xy.end(), {along_y ? across : along, along_y ? along : across});
      nodes.push_back(static_cast<int>(xy.size() / 2));
      along += std::max(0.0, step(rng));
      across += side(rng);
    }
    curves.push_back(nodes);
  }
  return make_polylines(xy, curves);
}

// A unit of the scan: its curve and the position of its first node.
struct unit {
  int curve, first;
  bool operator<(const unit& o) const {
    return std::tie(curve, first) < std::tie(o.curve, o.first);
  }
  bool operator==(const unit& o) const { return curve == o.curve && first == o.first; }
};

std::vector<unit> units_in_scan_order(const mc_data& c, int step) {
  std::vector<unit> out;
  for (int is = 1; is <= c.nsplines; ++is)
    for (int j = 1; j + step <= c.splines[is].count; j += step) out.push_back({is, j});
  return out;
}

// The box of a unit's nodes, padded as the runs are.
grid_box padded_unit_box(const mc_data& c, const unit& u, int step, double base) {
  grid_box b = {1e300, 1e300, -1e300, -1e300};
  for (int i = 0; i <= step; ++i) {
    const double* p = node_xy(c, c.splines[u.curve].points[u.first + i]);
    b = {std::min(b.x0, p[0]), std::min(b.y0, p[1]), std::max(b.x1, p[0]), std::max(b.y1, p[1])};
  }
  return padded_box(b, base);
}

bool meet(const grid_box& a, const grid_box& b) {
  return std::max(a.x0, b.x0) <= std::min(a.x1, b.x1) &&
         std::max(a.y0, b.y0) <= std::min(a.y1, b.y1);
}

TEST(curve_runs, each_curve_is_cut_into_runs_of_at_most_16_consecutive_units_in_scan_order) {
  std::mt19937_64 rng(5);
  const mc_data c = wandering_curves(rng);
  for (int step : {1, 2}) {
    SCOPED_TRACE(step);
    std::vector<curve_run> runs;
    std::vector<grid_box> boxes;
    box_grid grid;
    index_runs(c, step, 0.01, runs, boxes, grid);
    ASSERT_EQ(runs.size(), boxes.size());
    // the runs list the units of the scan, in order, each once
    const std::vector<unit> expected = units_in_scan_order(c, step);
    std::vector<unit> listed;
    for (size_t r = 0; r < runs.size(); ++r) {
      const curve_run& run = runs[r];
      EXPECT_GE(run.count, 1);
      EXPECT_LE(run.count, kRunUnits);
      EXPECT_EQ(static_cast<int>(listed.size()), run.index);
      for (int t = 0; t < run.count; ++t) {
        const unit u = {run.curve, run.first + t * step};
        listed.push_back(u);
        // the run's box holds each of its units' padded boxes
        const grid_box b = padded_unit_box(c, u, step, 0.01);
        EXPECT_TRUE(boxes[r].x0 <= b.x0 && boxes[r].y0 <= b.y0 && b.x1 <= boxes[r].x1 &&
                    b.y1 <= boxes[r].y1)
            << "run " << r << " unit " << t;
      }
      // and it is the union of their boxes, padded
      grid_box whole = unit_box(c, c.splines[run.curve], run.first, step);
      for (int t = 1; t < run.count; ++t)
        whole.extend(unit_box(c, c.splines[run.curve], run.first + t * step, step));
      whole = padded_box(whole, 0.01);
      EXPECT_TRUE(whole.x0 == boxes[r].x0 && whole.y0 == boxes[r].y0 && whole.x1 == boxes[r].x1 &&
                  whole.y1 == boxes[r].y1)
          << "run " << r;
      // a run is cut short only where its curve ends
      if (run.count < kRunUnits && r + 1 < runs.size()) {
        EXPECT_NE(run.curve, runs[r + 1].curve);
      }
    }
    EXPECT_EQ(expected, listed);
    for (int index = 0; index < static_cast<int>(listed.size()); ++index) {
      const curve_run& holder = run_holding(runs, index);
      EXPECT_TRUE(holder.index <= index && index < holder.index + holder.count) << index;
    }
  }
  // the 40-segment curve: runs of 16, 16 and 8 units of one segment
  std::vector<curve_run> runs;
  std::vector<grid_box> boxes;
  box_grid grid;
  index_runs(c, 1, 0, runs, boxes, grid);
  std::vector<int> last_curve;
  for (const curve_run& r : runs)
    if (r.curve == 5) last_curve.push_back(r.count);
  EXPECT_EQ((std::vector<int>{16, 16, 8}), last_curve);
}

TEST(curve_runs, unit_pairs_are_every_meeting_pair_but_neighbours_in_one_run) {
  std::mt19937_64 rng(9);
  for (int trial = 0; trial < 40; ++trial) {
    const mc_data c = trial % 2 ? going_curves(rng) : wandering_curves(rng);
    for (int step : {1, 2}) {
      for (double base : {0.0, 0.05}) {
        SCOPED_TRACE(testing::Message()
                     << "trial " << trial << " step " << step << " base " << base);
        std::vector<curve_run> runs;
        std::vector<grid_box> boxes;
        box_grid grid;
        index_runs(c, step, base, runs, boxes, grid);
        std::set<std::pair<unit, unit>> found;
        unit_pairs(c, step, base, runs, boxes, grid,
                   [&](const curve_run& A, int s, const curve_run& B, int t) {
                     const unit a = {A.curve, A.first + s * step};
                     const unit b = {B.curve, B.first + t * step};
                     EXPECT_LT(A.index + s, B.index + t);  // the first in the scan first
                     EXPECT_TRUE(found.insert({a, b}).second) << "a pair twice";
                   });
        // every pair of units whose padded boxes meet, except two neighbours
        // of one run (they share a node)
        const std::vector<unit> all = units_in_scan_order(c, step);
        std::set<std::pair<unit, unit>> expected;
        for (size_t u = 0; u < all.size(); ++u)
          for (size_t v = u + 1; v < all.size(); ++v) {
            const bool same_run =
                &run_holding(runs, static_cast<int>(u)) == &run_holding(runs, static_cast<int>(v));
            if (same_run && v == u + 1) continue;
            const grid_box bu = padded_unit_box(c, all[u], step, base);
            if (meet(bu, padded_unit_box(c, all[v], step, base))) expected.insert({all[u], all[v]});
          }
        EXPECT_EQ(expected.size(), found.size());
        EXPECT_TRUE(expected == found);
      }
    }
  }
}

TEST(curve_runs, run_by_run_gives_the_pairs_of_unit_pairs_inside_runs_then_across_in_order) {
  using unit_pair = std::tuple<int, int, int, int>;  // scan index and run of each unit
  std::mt19937_64 rng(13);
  for (int trial = 0; trial < 20; ++trial) {
    const mc_data c = wandering_curves(rng);
    for (int step : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "trial " << trial << " step " << step);
      std::vector<curve_run> runs;
      std::vector<grid_box> boxes;
      box_grid grid;
      index_runs(c, step, 0.05, runs, boxes, grid);
      std::vector<unit_pair> all, inside, across;
      auto pair_of = [](const curve_run& A, int s, const curve_run& B, int t) {
        return unit_pair(A.index + s, B.index + t, A.index, B.index);
      };
      unit_pairs(c, step, 0.05, runs, boxes, grid,
                 [&](const curve_run& A, int s, const curve_run& B, int t) {
                   all.push_back(pair_of(A, s, B, t));
                 });
      unit_pairs_run_by_run(c, step, 0.05, runs, boxes, grid,
                            [&](const curve_run& A, int s, const curve_run& B, int t) {
                              (&A == &B ? inside : across).push_back(pair_of(A, s, B, t));
                            });
      for (const unit_pair& p : inside) EXPECT_EQ(std::get<2>(p), std::get<3>(p));
      inside.insert(inside.end(), across.begin(), across.end());
      EXPECT_EQ(all, inside);
    }
  }
}

TEST(curve_runs, a_unit_whose_box_is_not_a_number_meets_every_unit_of_its_run) {
  // a straight curve of 16 units (one run), units k and k + 2 apart; the
  // nodes 9 and 10 are not numbers, so that unit 9 (between them) has no box
  std::vector<double> xy;
  std::vector<int> nodes;
  for (int k = 0; k <= 16; ++k) {
    const double x = k == 9 || k == 10 ? std::nan("") : k;
    xy.insert(xy.end(), {x, 0.0});
    nodes.push_back(k + 1);
  }
  const mc_data c = make_polylines(xy, {nodes});
  std::vector<curve_run> runs;
  std::vector<grid_box> boxes;
  box_grid grid;
  index_runs(c, 1, 0, runs, boxes, grid);
  ASSERT_EQ(1u, runs.size());
  std::vector<std::pair<int, int>> found;
  unit_pairs(c, 1, 0, runs, boxes, grid,
             [&](const curve_run&, int s, const curve_run&, int t) { found.emplace_back(s, t); });
  std::vector<std::pair<int, int>> expected;
  for (int s = 0; s < 16; ++s)
    for (int t = s + 2; t < 16; ++t)
      if (s == 9 || t == 9) expected.emplace_back(s, t);
  EXPECT_EQ(expected, found);
}

TEST(curve_runs, crossings_are_found_with_their_segments_and_where_the_lines_meet) {
  const mc_data c = make_polylines(
      {0,  0, 2,  2,              // 1, 2: curve 1
       0,  2, 2,  0, 4, 0,        // 3, 4, 5: curve 2 crosses curve 1 at (1, 1), then goes on
       5,  0, 7,  2, 7, 0, 5, 2,  // 6 .. 9: curve 3 crosses itself at (6, 1)
       10, 0, 12, 0,              // 10, 11: curve 4
       11, 0, 13, 0},             // 12, 13: curve 5 overlaps curve 4 from 11 to 12
      {{1, 2}, {3, 4, 5}, {6, 7, 8, 9}, {10, 11}, {12, 13}, {5, 6}});  // 6 touches 2 and 3 at ends
  std::vector<segment_crossing> found;
  find_segment_crossings(c, found);
  ASSERT_EQ(3u, found.size());
  // by first curve: the pairs inside one run come out before the others
  std::sort(found.begin(), found.end(), [](const segment_crossing& a, const segment_crossing& b) {
    return a.curve_a < b.curve_a;
  });
  const segment_crossing& x = found[0];
  EXPECT_EQ(std::make_tuple(1, 1, 2, 2, 3, 4),
            std::tie(x.curve_a, x.a0, x.a1, x.curve_b, x.b0, x.b1));
  EXPECT_DOUBLE_EQ(1, x.x);
  EXPECT_DOUBLE_EQ(1, x.y);
  const segment_crossing& self = found[1];
  EXPECT_EQ(std::make_tuple(3, 6, 7, 3, 8, 9),
            std::tie(self.curve_a, self.a0, self.a1, self.curve_b, self.b0, self.b1));
  EXPECT_DOUBLE_EQ(6, self.x);
  EXPECT_DOUBLE_EQ(1, self.y);
  const segment_crossing& overlap = found[2];
  EXPECT_EQ(
      std::make_tuple(4, 10, 11, 5, 12, 13),
      std::tie(overlap.curve_a, overlap.a0, overlap.a1, overlap.curve_b, overlap.b0, overlap.b1));
  EXPECT_DOUBLE_EQ(12, overlap.x);  // parallel: the middle of the second segment
  EXPECT_DOUBLE_EQ(0, overlap.y);
}

TEST(curve_runs, the_warning_names_the_first_three_crossings_and_counts_them_all) {
  const segment_crossing one = {1, 1, 2, 2, 3, 4, 1, 1};
  const segment_crossing two = {3, 6, 7, 3, 8, 9, 6, 1.25};
  const segment_crossing far = {4, 10, 11, 5, 12, 13, 1e7, -1.0 / 3};
  struct row {
    std::vector<segment_crossing> found;
    const char* logged;
  };
  const row rows[] = {
      {{}, ""},
      {{one},
       "Warning: the curves: 1 pair of segments crosses: curve 1 (nodes 1-2) and curve 2 "
       "(nodes 3-4) at (1, 1)\n"},
      {{one, two, far, one},
       "Warning: the curves: 4 pairs of segments cross: curve 1 (nodes 1-2) and curve 2 "
       "(nodes 3-4) at (1, 1); curve 3 (nodes 6-7) and curve 3 (nodes 8-9) at (6, 1.25); "
       "curve 4 (nodes 10-11) and curve 5 (nodes 12-13) at (1e+07, -0.333333); ...\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.found.size());
    tqw w;
    log_capture log;
    w.log = log.stream();
    warn_crossings(w, "the curves", r.found);
    EXPECT_EQ(r.logged, log.text());
    EXPECT_EQ(0, w.status);
  }
}

}  // namespace
