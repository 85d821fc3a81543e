// Measures of a curve mesh against its size map.
#include "mesh_quality.h"

#include <algorithm>
#include <cmath>

#include "size_law.h"

namespace {
double distance(const mc_data& c, int a, int b) {
  const double* p = node_xy(c, a);
  const double* q = node_xy(c, b);
  return std::hypot(q[0] - p[0], q[1] - p[1]);
}
}  // namespace

double metric_length(const double m[3], double dx, double dy) {
  return std::sqrt(m[0] * dx * dx + 2 * m[1] * dx * dy + m[2] * dy * dy);
}

double smallest_size(const double m[3]) {
  const double half = (m[0] + m[2]) / 2;
  const double det = m[0] * m[2] - m[1] * m[1];
  // The eigenvalues are half plus or minus this root. Exactly, half * half - det is ((m11 - m22) /
  // 2)^2 + m12^2, so the clamp only absorbs rounding, which would otherwise give NaN. For (4, 0,
  // 1): half 2.5, det 4, root 1.5, largest 4, size 0.5.
  const double largest = half + std::sqrt(std::max(0.0, half * half - det));
  return largest > 0 ? 1 / std::sqrt(largest) : 0;
}

// Positions j to j + step are not checked here: the caller keeps j >= 1 and j + step <= sp.count.
double edge_ratio(int law, const mc_data& c, const h_data& h, const mc_spline& sp, int j,
                  int step) {
  if (h.isotropic()) {
    const double ha = h.size(sp.points[j]), hb = h.size(sp.points[j + step]);
    // Written as a negation so that a NaN size is refused along with 0 and negative ones.
    if (!(ha > 0 && hb > 0)) return NAN;
    double length = 0;
    for (int i = j; i < j + step; ++i) length += distance(c, sp.points[i], sp.points[i + 1]);
    return length * calcul_m(law, ha, hb);
  }
  double length = 0;  // each segment by the mean of its ends' metric lengths
  for (int i = j; i < j + step; ++i) {
    const int a = sp.points[i], b = sp.points[i + 1];
    const double* ma = h.metric(a);
    const double* mb = h.metric(b);
    if (!(ma[0] > 0 && mb[0] > 0)) return NAN;
    const double dx = node_xy(c, b)[0] - node_xy(c, a)[0], dy = node_xy(c, b)[1] - node_xy(c, a)[1];
    length += (metric_length(ma, dx, dy) + metric_length(mb, dx, dy)) / 2;
  }
  return length;
}

double size_ratio_to_asked(const h_data& asked, int a, double factor, const h_data& given, int k) {
  if (a < 1 || a > asked.np || k < 1 || k > given.np || asked.isotropic() != given.isotropic())
    return NAN;
  if (asked.isotropic()) {
    const double want = asked.size(a) * factor, got = given.size(k);
    return want > 0 && got > 0 ? got / want : NAN;
  }
  // the sizes in direction v are 1 / sqrt(v'Mv); their ratio squared runs
  // between the roots mu of det(A - mu G) = 0, A the metric asked
  const double* m = asked.metric(a);
  const double* g = given.metric(k);
  // Sizes times factor means the metric over factor squared: with factor 2, (4, 0, 4) of size 0.5
  // becomes (1, 0, 1) of size 1.
  const double s = 1 / (factor * factor);
  const double A[3] = {m[0] * s, m[1] * s, m[2] * s};
  if (!(A[0] > 0 && g[0] > 0)) return NAN;
  const double qa = g[0] * g[2] - g[1] * g[1];
  const double qb = A[0] * g[2] + A[2] * g[0] - 2 * A[1] * g[1];
  const double qc = A[0] * A[2] - A[1] * A[1];
  if (!(qa > 0 && qc > 0)) return NAN;
  const double root = std::sqrt(std::max(0.0, qb * qb - 4 * qa * qc));
  // lo comes from the product of the roots, qc / qa, because qb - root would lose digits when the
  // two are close. With A = (1, 0, 1) and g = (4, 0, 1): qa 4, qb 5, qc 1, root 3, so hi 1 and lo
  // 0.25; the ratios are 1 and 0.5, and 0.5 is returned.
  const double hi = (qb + root) / (2 * qa), lo = 2 * qc / (qb + root);
  const double r_hi = std::sqrt(hi), r_lo = std::sqrt(lo);
  return std::fabs(std::log(r_hi)) >= std::fabs(std::log(r_lo)) ? r_hi : r_lo;
}

int histogram_bin(double ratio) { return histogram_bin_of_log2(std::log2(ratio)); }

int histogram_bin_of_log2(double log2_ratio) {
  // Ratio 1 has log2 0, so t is 0.5, f is 12 and the bin is 12; ratio 2 gives t 0.75 and bin 18.
  // Both range tests must precede the cast, which is undefined for NaN or a value no int can hold.
  const double t = (log2_ratio + kHistogramRange) / (2 * kHistogramRange);
  const double f = t * kHistogramBins;
  if (!(f >= 0)) return 0;  // below 0, or not a number
  if (!(f < kHistogramBins)) return kHistogramBins - 1;
  return static_cast<int>(f);  // the floor of f in [0, kHistogramBins)
}
