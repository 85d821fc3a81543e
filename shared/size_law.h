// Size interpolation and edge counts (size_law.cpp); the law is the
// metric_interpol setting.
#pragma once

#include <vector>

#include "g_file.h"
#include "mc_file.h"

struct tqw;

// Size at t between h1 (t = 0) and h2 (t = 1).
double calcul_h(tqw& w, double h1, double h2, double t);
// Metric length of a segment of length 1 whose end sizes are h1 and h2.
double calcul_m(tqw& w, double h1, double h2);
// Number of edges for a metric length; 0 with status 2 above jmax_stack,
// status 7 for a length that is not a number.
int EntierProche(tqw& w, double L);
// The point at abscissa s on curve i of c (no clamping: extrapolates).
void eval_s(const mc_data& c, int i, double s, double xy[2]);
// The points of g that stay nodes (imposed, end, then the inside points of
// each curve), numbered from 1; status 4 for a curve of fewer than 4
// points, 2 when the list cannot be allocated.
void donner_fixes(tqw& w, const g_data& g, std::vector<int>& fixes, int* count);
// Diagonal values whose sizes follow the size law between a and b.
void interpol_diag(tqw& w, double t, const double a[2], const double b[2], double out[2]);
// The metric between a (t = 0) and b (t = 1); status 7 from the reduction.
void interpol_met(tqw& w, double t, const double a[3], const double b[3], double out[3]);
