// Size interpolation and edge counts (size_law.cpp). The law is the
// metric_interpol setting: the cores take it as a value, the workspace
// forms read it from the run's settings.
#pragma once

#include <vector>

#include "g_file.h"
#include "h_file.h"
#include "mc_file.h"

struct tqw;

// Size at t between h1 (t = 0) and h2 (t = 1) under law (0 linear, 1
// geometric, 2 cosine, 3 the smaller end; any other value is linear).
double calcul_h(int law, double h1, double h2, double t);
// The same under the run's law.
double calcul_h(const tqw& w, double h1, double h2, double t);
// Metric length under law of a segment of length 1 whose end sizes are h1
// and h2 (any law but 1, 2 and 3 is linear).
double calcul_m(int law, double h1, double h2);
// The same under the run's law.
double calcul_m(const tqw& w, double h1, double h2);
// Number of edges for a metric length; 0 with status 2 above jmax_stack,
// status 7 for a length that is not a number.
int EntierProche(tqw& w, double L);
// The point at abscissa s on curve i of c (no clamping: extrapolates).
void eval_s(const mc_data& c, int i, double s, double xy[2]);
// eval_s for the abscissae of one curve taken in growing order (the nodes
// of a new row): each interval is found by stepping on from the one before
// rather than by a bisection. It is the interval eval_s finds whenever the
// curve's abscissae do not decrease; on a curve where they do, the walk
// bisects as eval_s does. The same points as eval_s, whatever the order.
struct curve_walk {
  const mc_data* c;
  int curve;
  bool ordered;  // two nodes at least, abscissae not decreasing
  int lo;        // the interval [lo, lo + 1] of the last point
};
curve_walk curve_walk_start(const mc_data& c, int i);
void curve_walk_eval(curve_walk& k, double s, double xy[2]);
// The points of g that stay nodes (imposed, end, then the inside points of
// each curve), numbered from 1; status 4 for a curve of fewer than 4
// points, 2 when the list cannot be allocated.
void donner_fixes(tqw& w, const g_data& g, std::vector<int>& fixes, int* count);
// Whether point p has no size in h: a zero size or metric, or p beyond h's end.
bool point_without_size(const h_data& h, int p);
// The points of g that stay nodes and that hg gives no size: imposed points
// beyond hg's end (those inside it are given hmax), end points without a
// size, then the inside points of the curves beyond hg's end, in that order.
// Any of them and tqmc sets hg aside for sizes from the curvature.
void points_without_size(const g_data& g, const h_data& hg, std::vector<int>& missing);
// Diagonal values whose sizes follow the size law law between a and b.
void interpol_diag(int law, double t, const double a[2], const double b[2], double out[2]);
// The metric between a (t = 0) and b (t = 1); status 7 from the reduction.
void interpol_met(tqw& w, double t, const double a[3], const double b[3], double out[3]);
