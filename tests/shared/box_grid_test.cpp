// The grid of boxes finds every overlapping pair once, as testing every pair
// would, whether the boxes sit in cells or are too large and kept apart.
#include "box_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using pair_set = std::set<std::pair<int, int>>;

// Closed boxes meet when their x intervals and their y intervals both do.
bool meet(const grid_box& a, const grid_box& b) {
  return std::max(a.x0, b.x0) <= std::min(a.x1, b.x1) &&
         std::max(a.y0, b.y0) <= std::min(a.y1, b.y1);
}

pair_set every_meeting_pair(const std::vector<grid_box>& boxes) {
  pair_set out;
  for (size_t a = 0; a < boxes.size(); ++a)
    for (size_t b = a + 1; b < boxes.size(); ++b)
      if (meet(boxes[a], boxes[b])) out.insert({static_cast<int>(a), static_cast<int>(b)});
  return out;
}

// The pairs grid_pairs_each reports; a pair reported twice or out of
// order fails, and so does a box not called first once, in order, before
// the pairs it begins in the cells (those of boxes kept apart come last).
pair_set grid_pair_set(const box_grid& g, const std::vector<grid_box>& boxes) {
  pair_set out;
  const int n = static_cast<int>(boxes.size());
  int last_first = -1;
  grid_pairs_each(
      g, boxes,
      [&](int a) {
        EXPECT_EQ(last_first + 1, a);
        last_first = a;
      },
      [&](int a, int b) {
        EXPECT_LT(a, b);
        const bool kept_apart = std::binary_search(g.large.begin(), g.large.end(), a) ||
                                std::binary_search(g.large.begin(), g.large.end(), b);
        EXPECT_EQ(kept_apart ? n - 1 : a, last_first) << "pair " << a << " " << b;
        EXPECT_TRUE(out.insert({a, b}).second) << "pair " << a << " " << b << " twice";
      });
  EXPECT_EQ(n - 1, last_first);
  return out;
}

// n boxes of sides up to side in [0, span]^2.
std::vector<grid_box> random_boxes(std::mt19937_64& rng, int n, double span, double side) {
  std::uniform_real_distribution<double> at(0, span), extent(0, side);
  std::vector<grid_box> boxes;
  for (int k = 0; k < n; ++k) {
    const double x = at(rng), y = at(rng);
    boxes.push_back({x, y, x + extent(rng), y + extent(rng)});
  }
  return boxes;
}

// 400 boxes of side 0.01 on a 20 by 20 lattice of step 0.5: the grid may not
// be finer than about 2 sqrt(n) cells a side, so cells are about 0.25 wide.
std::vector<grid_box> lattice_of_small_boxes() {
  std::vector<grid_box> boxes;
  for (int j = 0; j < 20; ++j)
    for (int i = 0; i < 20; ++i)
      boxes.push_back({0.5 * i, 0.5 * j, 0.5 * i + 0.01, 0.5 * j + 0.01});
  return boxes;
}

TEST(box_grid, boxes_too_large_for_the_cells_are_kept_apart_and_still_paired_once) {
  std::vector<grid_box> boxes = lattice_of_small_boxes();
  boxes.push_back({-1, -1, 11, 11});      // 400: over every box
  boxes.push_back({2.2, 2.2, 8.2, 8.2});  // 401: over many, and over 400
  boxes.push_back({3.1, 0.1, 3.2, 0.2});  // 402: small, meets only 400
  boxes.push_back({9.8, 9.8, 9.9, 9.9});  // 403: small, meets only 400
  box_grid g;
  grid_build(g, boxes);
  EXPECT_EQ((std::vector<int>{400, 401}), g.large);
  const pair_set found = grid_pair_set(g, boxes);
  EXPECT_EQ(every_meeting_pair(boxes), found);
  EXPECT_EQ(1u, found.count({400, 401}));
  int with_400 = 0, with_401 = 0;
  for (const auto& p : found) {
    with_400 += p.first == 400 || p.second == 400;
    with_401 += p.first == 401 || p.second == 401;
  }
  EXPECT_EQ(400 + 3, with_400);      // every lattice box, 401, 402 and 403
  EXPECT_EQ(12 * 12 + 1, with_401);  // the lattice boxes from 2.5 to 8 each way, and 400
  EXPECT_EQ(0u, found.count({402, 403}));
}

TEST(box_grid, pairs_are_those_of_every_pair_test_on_random_boxes) {
  struct row {
    const char* name;
    int n;
    double span, side;
  };
  const row rows[] = {
      {"sparse small boxes", 300, 10, 0.2},
      {"crowded boxes", 300, 1, 0.3},
      {"mixed sizes, some kept apart", 200, 10, 6},
      {"points (boxes of no extent)", 200, 1, 0},
      {"one box", 1, 1, 1},
  };
  std::mt19937_64 rng(11);
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<grid_box> boxes = random_boxes(rng, r.n, r.span, r.side);
    if (r.side == 0) boxes.insert(boxes.end(), boxes.begin(), boxes.begin() + 20);  // equal points
    box_grid g;
    grid_build(g, boxes);
    EXPECT_EQ(every_meeting_pair(boxes), grid_pair_set(g, boxes));
  }
  box_grid empty;
  grid_build(empty, {});
  grid_pairs(empty, {}, [](int, int) { ADD_FAILURE() << "a pair of no boxes"; });
}

TEST(box_grid, a_query_meets_every_box_it_overlaps_and_each_box_kept_apart) {
  std::vector<grid_box> boxes = lattice_of_small_boxes();
  boxes.push_back({-1, -1, 11, 11});
  box_grid g;
  grid_build(g, boxes);
  ASSERT_EQ(std::vector<int>{400}, g.large);
  const grid_box queries[] = {
      {1.0, 1.0, 1.005, 1.005},  // inside one lattice box
      {0.9, 0.9, 2.1, 1.2},      // over a few
      {-5, -5, -4, -4},          // outside the grid: nearest cells, nothing met but 400
      {-5, -5, 50, 50},          // wider than the grid's entries
      {4.3, 4.3, 4.4, 4.4},      // between lattice boxes
  };
  for (const grid_box& q : queries) {
    SCOPED_TRACE(q.x0);
    std::set<int> seen;
    grid_query(g, q, [&](int b) { seen.insert(b); });
    EXPECT_EQ(1u, seen.count(400));
    for (int b = 0; b < static_cast<int>(boxes.size()); ++b)
      if (meet(q, boxes[b])) {
        EXPECT_EQ(1u, seen.count(b)) << b;
      }
  }
}

TEST(box_grid, a_point_goes_to_the_cell_holding_it_or_outside_to_the_nearest_cell) {
  box_grid g;
  grid_build(g, lattice_of_small_boxes());
  ASSERT_GT(g.nx, 1);
  ASSERT_GT(g.ny, 1);
  // the cells cover the boxes
  EXPECT_LE(g.x0, 0);
  EXPECT_GE(g.x0 + g.nx * g.cell, 9.51);
  EXPECT_GE(g.y0 + g.ny * g.cell, 9.51);
  for (double x : {0.0, 0.3, 4.99, 5.0, 9.51}) {
    for (double y : {0.0, 0.6, 9.51}) {
      long long i, j;
      grid_cell(g, x, y, &i, &j);
      ASSERT_TRUE(i >= 0 && i < g.nx && j >= 0 && j < g.ny) << x << " " << y;
      EXPECT_LE(g.x0 + i * g.cell, x * (1 + 1e-12)) << x;
      EXPECT_GT(g.x0 + (i + 1) * g.cell, x * (1 - 1e-12)) << x;
      EXPECT_LE(g.y0 + j * g.cell, y * (1 + 1e-12)) << y;
      EXPECT_GT(g.y0 + (j + 1) * g.cell, y * (1 - 1e-12)) << y;
    }
  }
  const struct {
    double x, y;
    long long i, j;
  } outside[] = {
      {-7, -1e-9, 0, 0},
      {1e300, -1e300, g.nx - 1, 0},
      {-1e300, 1e300, 0, g.ny - 1},
      {50, 50, g.nx - 1, g.ny - 1},
  };
  for (const auto& r : outside) {
    long long i, j;
    grid_cell(g, r.x, r.y, &i, &j);
    EXPECT_EQ(r.i, i) << r.x << " " << r.y;
    EXPECT_EQ(r.j, j) << r.x << " " << r.y;
  }
}

}  // namespace
