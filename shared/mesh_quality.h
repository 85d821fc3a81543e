// Measures of a curve mesh against its size map (mesh_quality.cpp): the
// length of a segment in a metric, the smallest size of a metric, the ratio
// of an element edge's length to the size map along it, and the bins of a
// histogram of those ratios.
#pragma once

#include "h_file.h"
#include "mc_file.h"

// |(dx, dy)| in the metric m = (m11, m12, m22).
double metric_length(const double m[3], double dx, double dy);
inline double metric_length(const double m[3], const double d[2]) {
  return metric_length(m, d[0], d[1]);
}
// The smallest size of a metric: 1 / sqrt of its larger eigenvalue (0 when
// the metric is not positive).
double smallest_size(const double m[3]);

// The length in the size map h of the element edge of step segments from
// position j of curve sp of c (1 is ideal): with sizes, its length by the
// metric_interpol law between the sizes at its ends; with metrics, each
// segment by the mean of its ends' metric lengths. NaN where a size is
// missing (not positive).
double edge_ratio(int law, const mc_data& c, const h_data& h, const mc_spline& sp, int j, int step);

// The size of node k in given over the size of point a in asked scaled by
// factor (an element kind's edge_size_factor): for metrics, the ratio of
// their sizes in the direction where it lies farthest from 1. NaN when either
// has no size there or one is a metric and the other not.
double size_ratio_to_asked(const h_data& asked, int a, double factor, const h_data& given, int k);

// Histogram of log2(ratio) from -kHistogramRange to +kHistogramRange in
// kHistogramBins bins; the end bins also hold what lies beyond.
constexpr int kHistogramBins = 24;
constexpr double kHistogramRange = 2;
// The bin of a finite positive ratio, or of its log2.
int histogram_bin(double ratio);
int histogram_bin_of_log2(double log2_ratio);
