// The units of the curves (step edges each) in runs of a few consecutive
// units of one curve. The grid stores one box per run, not one per unit:
// the index stays small (it is built afresh at each check, and fresh memory
// is what costs most on large boundaries), and the units of two runs whose
// boxes meet are compared from their coordinates.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "box_grid.h"
#include "context.h"
#include "invariants.h"
#include "mc_file.h"
#include "names.h"

// At most this many units in a run.
constexpr int kRunUnits = 16;

struct curve_run {
  int curve;  // curve number
  int first;  // position on the curve of the first unit's first node
  int count;  // units, 1 .. kRunUnits
  int index;  // scan index of the first unit: curve after curve, along each curve
};

inline double tq_min(double a, double b) { return b < a ? b : a; }
inline double tq_max(double a, double b) { return b > a ? b : a; }

// The box b widened by base, by 2e-6 of its extent (the cut test tolerates
// 1e-6 of a segment's length) and by rounding.
inline grid_box padded_box(const grid_box& b, double base) {
  const double size = tq_max(b.x1 - b.x0, b.y1 - b.y0);
  const double magnitude =
      tq_max(tq_max(std::fabs(b.x0), std::fabs(b.x1)), tq_max(std::fabs(b.y0), std::fabs(b.y1)));
  const double pad = base + 2e-6 * size + 1e-14 * magnitude;
  return {b.x0 - pad, b.y0 - pad, b.x1 + pad, b.y1 + pad};
}

// The box of the step + 1 nodes of the unit at position j of sp: that of
// tq_box::extend, node after node, its corners kept in locals.
inline grid_box unit_box(const mc_data& c, const mc_spline& sp, int j, int step) {
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  for (int i = 0; i <= step; ++i) {
    const double* p = node_xy(c, sp.points[j + i]);
    x0 = tq_min(x0, p[0]), x1 = tq_max(x1, p[0]);
    y0 = tq_min(y0, p[1]), y1 = tq_max(y1, p[1]);
  }
  return {x0, y0, x1, y1};
}

// Cuts the curves of c into runs and indexes their boxes, widened as
// padded_box does with base.
void index_runs(const mc_data& c, int step, double base, std::vector<curve_run>& runs,
                std::vector<grid_box>& boxes, box_grid& grid);

// The padded boxes of the units of run r, in out[0 .. r.count).
inline void run_unit_boxes(const mc_data& c, const curve_run& r, int step, double base,
                           grid_box* out) {
  const mc_spline& sp = c.splines[r.curve];
  if (step != 1) {
    for (int t = 0; t < r.count; ++t)
      out[t] = padded_box(unit_box(c, sp, r.first + t * step, step), base);
    return;
  }
  // units of one segment: each node read once, as the end of one unit and
  // the start of the next; the boxes are those of unit_box
  const int* node = sp.points.data() + r.first;
  const double* p = node_xy(c, node[0]);
  double px = p[0], py = p[1];
  for (int t = 0; t < r.count; ++t) {
    const double* q = node_xy(c, node[t + 1]);
    const double qx = q[0], qy = q[1];
    // the first node extends an empty box, the second that box
    const double ax0 = tq_min(HUGE_VAL, px), ax1 = tq_max(-HUGE_VAL, px);
    const double ay0 = tq_min(HUGE_VAL, py), ay1 = tq_max(-HUGE_VAL, py);
    out[t] = padded_box({tq_min(ax0, qx), tq_min(ay0, qy), tq_max(ax1, qx), tq_max(ay1, qy)}, base);
    px = qx;
    py = qy;
  }
}

// The run that holds the unit of scan index index: runs in scan order, and
// index the scan index of one of their units.
inline const curve_run& run_holding(const std::vector<curve_run>& runs, int index) {
  const auto after = std::upper_bound(runs.begin(), runs.end(), index,
                                      [](int i, const curve_run& r) { return i < r.index; });
  TQ_ASSERT(after != runs.begin());
  const curve_run& r = *(after - 1);
  TQ_ASSERT(index < r.index + r.count);
  return r;
}

// The padded unit boxes of the last two runs asked for: the pairs of a run
// with the runs after it often come one after another along a curve, each
// run once second and then first.
struct run_boxes_cache {
  int run[2] = {-1, -1};  // the run of each slot, -1 for none
  int last = 0;           // the slot asked for last, kept when the other is filled
  grid_box boxes[2][kRunUnits];
};

// The padded boxes of the units of run r (run_unit_boxes), from the cache
// when they are there.
inline const grid_box* cached_unit_boxes(run_boxes_cache& cache, const mc_data& c,
                                         const std::vector<curve_run>& runs, int r, int step,
                                         double base) {
  for (int k = 0; k < 2; ++k)
    if (cache.run[k] == r) {
      cache.last = k;
      return cache.boxes[k];
    }
  const int k = 1 - cache.last;
  run_unit_boxes(c, runs[r], step, base, cache.boxes[k]);
  cache.run[k] = r;
  cache.last = k;
  return cache.boxes[k];
}

// Calls test(A, s, A, t) for every pair of units s < t of run A whose
// boxes ua[s] and ua[t] meet, t at least s + 2, by s and then t.
template <class Test>
void pairs_in_run(const curve_run& A, const grid_box* ua, Test& test) {
  // Most runs go one way along x or y: when the boxes' lower sides along x
  // never go back and each box ends before the one two further begins, no
  // box meets one two or more further on (and so the other way round, and
  // along y). A box that is not a number fails every comparison.
  const int n = A.count;
  const auto one_way = [&](auto goes_on) {
    for (int t = 0; t + 2 < n; ++t)
      if (!goes_on(ua[t], ua[t + 1], ua[t + 2])) return false;
    return true;
  };
  using box = const grid_box&;
  if (one_way([](box u, box v, box w) { return v.x0 >= u.x0 && w.x0 >= v.x0 && u.x1 < w.x0; }) ||
      one_way([](box u, box v, box w) { return v.x1 <= u.x1 && w.x1 <= v.x1 && u.x0 > w.x1; }) ||
      one_way([](box u, box v, box w) { return v.y0 >= u.y0 && w.y0 >= v.y0 && u.y1 < w.y0; }) ||
      one_way([](box u, box v, box w) { return v.y1 <= u.y1 && w.y1 <= v.y1 && u.y0 > w.y1; }))
    return;
  // The units from t on lie in the box (x0[t], y0[t]) - (x1[t], y1[t]): a
  // unit that misses it meets none of them. A box that is not a number
  // meets every box, so the units up to the last such one are not pruned.
  int last_nan = -1;
  for (int t = 0; t < n; ++t)
    if (ua[t].empty()) last_nan = t;
  double x0[kRunUnits], y0[kRunUnits], x1[kRunUnits], y1[kRunUnits];
  if (last_nan < n - 1) {
    x0[n - 1] = ua[n - 1].x0, y0[n - 1] = ua[n - 1].y0;
    x1[n - 1] = ua[n - 1].x1, y1[n - 1] = ua[n - 1].y1;
    for (int t = n - 2; t > last_nan; --t) {
      x0[t] = tq_min(x0[t + 1], ua[t].x0), y0[t] = tq_min(y0[t + 1], ua[t].y0);
      x1[t] = tq_max(x1[t + 1], ua[t].x1), y1[t] = tq_max(y1[t + 1], ua[t].y1);
    }
  }
  for (int s = 0; s + 2 < n; ++s) {
    const grid_box& u = ua[s];
    for (int t = s + 2; t < n; ++t) {
      if (t > last_nan && (u.x1 < x0[t] || x1[t] < u.x0 || u.y1 < y0[t] || y1[t] < u.y0)) break;
      if (boxes_overlap(u, ua[t])) test(A, s, A, t);
    }
  }
}

// Calls test(A, s, B, t) for every unit s of run a and t of run b whose
// boxes meet, by t and then s, the unit boxes from the cache.
template <class Test>
void pairs_of_runs(run_boxes_cache& cache, const mc_data& c, int step, double base,
                   const std::vector<curve_run>& runs, const std::vector<grid_box>& boxes, int a,
                   int b, Test& test) {
  // runs come in scan order: a's units come first
  TQ_ASSERT(a < b);
  const curve_run& A = runs[a];
  const curve_run& B = runs[b];
  int near[kRunUnits], nnear = 0;  // the units of A that meet B's box
  const grid_box* const box_a = cached_unit_boxes(cache, c, runs, a, step, base);
  for (int s = 0; s < A.count; ++s)
    if (boxes_overlap(box_a[s], boxes[b])) near[nnear++] = s;
  if (nnear == 0) return;
  const grid_box* const box_b = cached_unit_boxes(cache, c, runs, b, step, base);
  for (int t = 0; t < B.count; ++t) {
    if (!boxes_overlap(box_b[t], boxes[a])) continue;
    for (int i = 0; i < nnear; ++i)
      if (boxes_overlap(box_a[near[i]], box_b[t])) test(A, near[i], B, t);
  }
}

// Calls test(A, s, B, t) for every pair of units whose boxes (padded with
// base) meet: unit s of run A and unit t of run B, A's unit first in the
// scan; two units of one run are at least two apart (neighbours share a
// node). Runs, boxes and grid are those of index_runs with the same step and
// base. The pairs inside each run come first, run after run, then those of
// two runs, by the grid.
template <class Test>
void unit_pairs(const mc_data& c, int step, double base, const std::vector<curve_run>& runs,
                const std::vector<grid_box>& boxes, const box_grid& grid, Test test) {
  grid_box ua[kRunUnits];
  for (const curve_run& A : runs) {
    run_unit_boxes(c, A, step, base, ua);
    pairs_in_run(A, ua, test);
  }
  run_boxes_cache cache;
  grid_pairs(grid, boxes,
             [&](int a, int b) { pairs_of_runs(cache, c, step, base, runs, boxes, a, b, test); });
}

// The same pairs as unit_pairs, the units of each run boxed once: the pairs
// inside a run just before those of the grid that the run begins (A the
// same run as B, &A == &B, for the first kind only).
template <class Test>
void unit_pairs_run_by_run(const mc_data& c, int step, double base,
                           const std::vector<curve_run>& runs, const std::vector<grid_box>& boxes,
                           const box_grid& grid, Test test) {
  run_boxes_cache cache;
  grid_pairs_each(
      grid, boxes,
      [&](int a) { pairs_in_run(runs[a], cached_unit_boxes(cache, c, runs, a, step, base), test); },
      [&](int a, int b) { pairs_of_runs(cache, c, step, base, runs, boxes, a, b, test); });
}

// The runs whose boxes q meets, each once, in increasing order.
inline void runs_met(const box_grid& grid, const grid_box& q, std::vector<int>& found) {
  found.clear();
  grid_query(grid, q, [&](int r) { found.push_back(r); });
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
}

// Two segments (node to node) of a curve mesh that cut each other or
// overlap, and where.
struct segment_crossing {
  int curve_a, a0, a1;  // a curve and the nodes of its segment
  int curve_b, b0, b1;
  double x, y;  // where the lines of the two segments meet
};
// Every such pair of c: of two curves, or not neighbours on one curve
// (segments that share a node do not count), found through the grid of
// runs, in scan order.
void find_segment_crossings(const mc_data& c, std::vector<segment_crossing>& out);
// The same over the runs, boxes and grid that index_runs(c, 1, 0, ...) made.
void find_segment_crossings(const mc_data& c, const std::vector<curve_run>& runs,
                            const std::vector<grid_box>& boxes, const box_grid& grid,
                            std::vector<segment_crossing>& out);
// Logs one "Warning:" line with the count of the crossings and the first
// few of them, after the words of what (nothing when there is none); the
// curves by their data-file names when names has them.
void warn_crossings(const tqw& w, const char* what, const std::vector<segment_crossing>& found,
                    const run_names* names = nullptr);
