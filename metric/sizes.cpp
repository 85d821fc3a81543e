// From Hessians to sizes: symmetric 2 x 2 algebra, the bounds of a metric,
// the Lp shape and the node count of the boundary that a metric field asks.
#include <algorithm>
#include <cmath>

#include "metric_work.h"

void sym_eigen(const sym2& a, double lambda[2], double v[2]) {
  const double mean = (a.a11 + a.a22) / 2;
  const double half = (a.a11 - a.a22) / 2;
  const double r = std::hypot(half, a.a12);
  lambda[0] = mean + r;
  lambda[1] = mean - r;
  // the eigenvector of the larger value, from the better-conditioned row
  if (r == 0) {
    v[0] = 1;
    v[1] = 0;
  } else if (half >= 0) {
    const double x = half + r, y = a.a12, n = std::hypot(x, y);
    v[0] = x / n;
    v[1] = y / n;
  } else {
    const double x = a.a12, y = r - half, n = std::hypot(x, y);
    v[0] = x / n;
    v[1] = y / n;
  }
}

sym2 sym_from_eigen(const double lambda[2], const double v[2]) {
  const double c = v[0], s = v[1];
  sym2 m;
  m.a11 = lambda[0] * (c * c) + lambda[1] * (s * s);
  m.a12 = (lambda[0] - lambda[1]) * c * s + 0.0;  // no negative zero
  m.a22 = lambda[0] * (s * s) + lambda[1] * (c * c);
  return m;
}

sym2 sym_abs(const sym2& a) {
  double lambda[2], v[2];
  sym_eigen(a, lambda, v);
  const double l[2] = {std::fabs(lambda[0]), std::fabs(lambda[1])};
  return sym_from_eigen(l, v);
}

sym2 bound_metric(const sym2& m, const size_bounds& b) {
  double lambda[2], v[2];
  sym_eigen(m, lambda, v);
  const double most = 1 / (b.hmin * b.hmin), least = 1 / (b.hmax * b.hmax);
  double l[2];
  for (int k = 0; k < 2; ++k) l[k] = std::min(most, std::max(least, lambda[k]));
  // the larger size at most amax times the smaller: the smaller value raised
  const double floor = l[0] / (b.amax * b.amax);
  if (l[1] < floor) l[1] = floor;
  return sym_from_eigen(l, v);
}

sym2 lp_shape(const sym2& h, double p, double amax, double floor) {
  double lambda[2], v[2];
  sym_eigen(sym_abs(h), lambda, v);
  double l[2] = {std::max(lambda[0], floor), std::max(lambda[1], floor)};
  l[1] = std::max(l[1], l[0] / (amax * amax));
  const double scale = std::pow(l[0] * l[1], -1 / (2 * p + 2));
  const double s[2] = {scale * l[0], scale * l[1]};
  return sym_from_eigen(s, v);
}

int segments_per_size(const tq_element& kind) { return kind.nodes_edge - 1; }

long long boundary_nodes(const mc_data& c, const std::vector<sym2>& m, int law) {
  const tq_element& kind = *c.kind;
  long long nodes = static_cast<long long>(c.nimposes) + c.nextremites;
  for (int i = 1; i <= c.nsplines; ++i) {
    const mc_spline& s = c.splines[i];
    if (s.count < 2) continue;
    double length = 0;  // in the metric
    for (int j = 1; j < s.count; ++j) {
      const int a = s.points[j], b = s.points[j + 1];
      const double* pa = node_xy(c, a);
      const double* pb = node_xy(c, b);
      const double dx = pb[0] - pa[0], dy = pb[1] - pa[1];
      const sym2& ma = m[a - 1];
      const sym2& mb = m[b - 1];
      const double d2 = dx * dx + dy * dy;
      if (d2 == 0) continue;
      // the sizes along the segment at its ends, joined by the size law
      const double ha =
          std::sqrt(d2 / (ma.a11 * dx * dx + 2 * ma.a12 * dx * dy + ma.a22 * dy * dy));
      const double hb =
          std::sqrt(d2 / (mb.a11 * dx * dx + 2 * mb.a12 * dx * dy + mb.a22 * dy * dy));
      length += std::sqrt(d2) * calcul_m(law, ha, hb);
    }
    // tqmc's edge count: the nearest whole number, at least 1, 3 for a closed curve;
    // the paired kinds count pairs of edges in sizes twice as long
    const bool closed = s.points[1] == s.points[s.count];
    const double pairs = kind.paired ? length / 2 : length;
    long long edges = pairs <= 1 ? 1 : static_cast<long long>(std::floor(pairs + 0.5));
    if (closed && edges <= 3) edges = 3;
    if (kind.paired) edges *= 2;
    nodes += edges * (kind.nodes_edge - 1) - 1;
  }
  return nodes;
}
