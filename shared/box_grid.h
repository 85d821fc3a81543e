// A uniform grid over axis-aligned boxes, to find the boxes that overlap
// without testing every pair. Each cell lists the boxes that touch it; the
// cell is chosen so that the grid has at most about 4 cells per box, and a
// box that would touch very many cells is kept apart and compared with
// every box.
#pragma once

#include <algorithm>
#include <vector>

#include "box.h"

// A box touching more cells than this is kept apart.
constexpr long long kGridMaxCells = 256;

using grid_box = tq_box;

struct box_grid {
  double x0 = 0, y0 = 0;     // lower corner of cell (0, 0)
  double cell = 1;           // cell side
  double inverse = 1;        // 1 / cell
  long long nx = 0, ny = 0;  // cells along x and y
  std::vector<int> start;    // entries of cell i + nx j: start[i + nx j] .. start[i + nx j + 1]
  std::vector<int> items;    // the box of each entry, increasing in a cell
  std::vector<int> large;    // boxes kept apart, increasing
};

// Builds the grid of boxes; the cell side follows the median box extent.
void grid_build(box_grid& g, const std::vector<grid_box>& boxes);
// The cell of a point; points outside the grid go to its nearest cell.
void grid_cell(const box_grid& g, double x, double y, long long* i, long long* j);
inline bool boxes_overlap(const grid_box& A, const grid_box& B) {
  return !(A.x1 < B.x0 || B.x1 < A.x0 || A.y1 < B.y0 || B.y1 < A.y0);
}

// Calls f(a, b), a < b, once for every pair of overlapping boxes (closed
// intervals): by increasing a, then the pairs of boxes kept apart; and
// first(a) for every box a, in increasing order, before the pairs of the
// first kind that a begins. Going through the boxes in their own order
// keeps the work near in memory when neighbouring boxes hold neighbouring
// data.
template <class First, class F>
void grid_pairs_each(const box_grid& g, const std::vector<grid_box>& boxes, First first, F f) {
  const int n = static_cast<int>(boxes.size());
  if (g.start.empty()) {
    for (int a = 0; a < n; ++a) first(a);
    return;
  }
  for (int a = 0; a < n; ++a) {
    first(a);
    const grid_box& A = boxes[a];
    long long i0, j0, i1, j1;
    grid_cell(g, A.x0, A.y0, &i0, &j0);
    grid_cell(g, A.x1, A.y1, &i1, &j1);
    if ((i1 - i0 + 1) * (j1 - j0 + 1) > kGridMaxCells) continue;  // kept apart
    for (long long j = j0; j <= j1; ++j)
      for (long long i = i0; i <= i1; ++i) {
        const long long cell = i + g.nx * j;
        const int* first = g.items.data() + g.start[cell];
        const int* last = g.items.data() + g.start[cell + 1];
        for (const int* p = std::upper_bound(first, last, a); p < last; ++p) {
          const int b = *p;
          if (!boxes_overlap(A, boxes[b])) continue;
          // report the pair only in the cell of its overlap's lower corner
          long long ci, cj;
          grid_cell(g, std::max(A.x0, boxes[b].x0), std::max(A.y0, boxes[b].y0), &ci, &cj);
          if (ci == i && cj == j) f(a, b);
        }
      }
  }
  for (int a : g.large) {
    for (int b = 0; b < n; ++b) {
      if (b == a || !boxes_overlap(boxes[a], boxes[b])) continue;
      // two large boxes: once, from the first of them
      if (b < a && std::binary_search(g.large.begin(), g.large.end(), b)) continue;
      f(std::min(a, b), std::max(a, b));
    }
  }
}

// grid_pairs_each without first.
template <class F>
void grid_pairs(const box_grid& g, const std::vector<grid_box>& boxes, F f) {
  grid_pairs_each(
      g, boxes, [](int) {}, f);
}

// Calls f(box) for every box listed in a cell that q overlaps and for every
// box kept apart; a box may come more than once.
template <class F>
void grid_query(const box_grid& g, const grid_box& q, F f) {
  if (g.start.empty()) return;
  long long i0, j0, i1, j1;
  grid_cell(g, q.x0, q.y0, &i0, &j0);
  grid_cell(g, q.x1, q.y1, &i1, &j1);
  if (static_cast<double>(i1 - i0 + 1) * static_cast<double>(j1 - j0 + 1) >
      static_cast<double>(g.items.size())) {
    // a query wider than the listed entries: every box is a candidate
    for (int item : g.items) f(item);
    for (int b : g.large) f(b);
    return;
  }
  for (long long j = j0; j <= j1; ++j)
    for (long long i = i0; i <= i1; ++i) {
      const long long cell = i + g.nx * j;
      for (int p = g.start[cell]; p < g.start[cell + 1]; ++p) f(g.items[p]);
    }
  for (int b : g.large) f(b);
}
