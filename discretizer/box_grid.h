// A sparse uniform grid over axis-aligned boxes, to find the boxes that
// overlap without testing every pair. The cells that boxes touch are hashed
// into buckets; a box that would touch very many cells is kept apart and
// compared with every box.
#pragma once

#include <algorithm>
#include <vector>

struct grid_box {
  double x0, y0, x1, y1;
};

struct box_grid {
  double x0 = 0, y0 = 0;          // lower corner of cell (0, 0)
  double cell = 1;                // cell side
  double inverse = 1;             // 1 / cell
  int shift = 63;                 // buckets: 2^(64 - shift)
  std::vector<int> start;         // entries of bucket b: start[b] .. start[b+1]
  std::vector<unsigned long long> keys;  // the cell of each entry
  std::vector<int> items;                // the box of each entry, increasing in a bucket
  std::vector<int> large;         // boxes kept apart, increasing
};

// Builds the grid of boxes; the cell side follows the median box extent.
void grid_build(box_grid& g, const std::vector<grid_box>& boxes);
// The cell of a point.
void grid_cell(const box_grid& g, double x, double y, long long* i, long long* j);
inline unsigned long long grid_key(long long i, long long j) {
  return static_cast<unsigned long long>(i) << 32 | static_cast<unsigned long long>(j);
}
inline int grid_bucket(const box_grid& g, unsigned long long key) {
  return static_cast<int>((key * 0x9E3779B97F4A7C15ULL) >> g.shift);
}
inline bool boxes_overlap(const grid_box& A, const grid_box& B) {
  return !(A.x1 < B.x0 || B.x1 < A.x0 || A.y1 < B.y0 || B.y1 < A.y0);
}

// Calls f(a, b), a < b, once for every pair of overlapping boxes (closed
// intervals), in no particular order.
template <class F>
void grid_pairs(const box_grid& g, const std::vector<grid_box>& boxes, F f) {
  const int buckets = static_cast<int>(g.start.size()) - 1;
  for (int bucket = 0; bucket < buckets; ++bucket) {
    for (int p = g.start[bucket]; p < g.start[bucket + 1]; ++p) {
      const int a = g.items[p];
      for (int q = p + 1; q < g.start[bucket + 1]; ++q) {
        if (g.keys[q] != g.keys[p]) continue;  // another cell in the same bucket
        const int b = g.items[q];
        if (!boxes_overlap(boxes[a], boxes[b])) continue;
        // report the pair only in the cell of its overlap's lower corner
        long long ci, cj;
        grid_cell(g, std::max(boxes[a].x0, boxes[b].x0), std::max(boxes[a].y0, boxes[b].y0), &ci,
                  &cj);
        if (grid_key(ci, cj) == g.keys[p]) f(a, b);
      }
    }
  }
  for (int a : g.large) {
    for (int b = 0; b < static_cast<int>(boxes.size()); ++b) {
      if (b == a || !boxes_overlap(boxes[a], boxes[b])) continue;
      // two large boxes: once, from the first of them
      if (b < a && std::binary_search(g.large.begin(), g.large.end(), b)) continue;
      f(std::min(a, b), std::max(a, b));
    }
  }
}

// Calls f(box) for every box stored in a cell that q overlaps and for every
// box kept apart; a box may come more than once.
template <class F>
void grid_query(const box_grid& g, const grid_box& q, F f) {
  if (g.start.empty()) return;
  long long i0, j0, i1, j1;
  grid_cell(g, q.x0, q.y0, &i0, &j0);
  grid_cell(g, q.x1, q.y1, &i1, &j1);
  if (static_cast<double>(i1 - i0 + 1) * static_cast<double>(j1 - j0 + 1) >
      static_cast<double>(g.keys.size())) {
    // a query wider than the stored cells: every stored box is a candidate
    for (int item : g.items) f(item);
    for (int b : g.large) f(b);
    return;
  }
  for (long long i = i0; i <= i1; ++i)
    for (long long j = j0; j <= j1; ++j) {
      const unsigned long long key = grid_key(i, j);
      const int bucket = grid_bucket(g, key);
      for (int p = g.start[bucket]; p < g.start[bucket + 1]; ++p)
        if (g.keys[p] == key) f(g.items[p]);
    }
  for (int b : g.large) f(b);
}
