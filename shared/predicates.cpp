// Planar predicates behind the checks of the discretizer: unit vectors and
// the segment cut test (the point-to-segment distance is inline in the header).
#include <cmath>

#include "context.h"
#include "predicates.h"
#include "verbosity.h"

void normalize2d(double v[2]) {
  const double len = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  if (len == 0 || std::isnan(len)) {
    v[0] = v[1] = 0;
    return;
  }
  v[0] /= len;
  v[1] /= len;
}

namespace {
double dist2(const double a[2], const double b[2]) {
  const double dx = a[0] - b[0], dy = a[1] - b[1];
  return dx * dx + dy * dy;
}
}  // namespace

cut_verdict segments_cut(const double p[2], const double q[2], const double r[2], const double s[2],
                         double tol) {
  const double lpq = std::sqrt(dist2(q, p));
  const double lrs = std::sqrt(dist2(s, r));
  const double shorter = lpq < lrs ? lpq : lrs;
  const double eps = tol * shorter;
  if (shorter == 0 || (tol > 0 && eps == 0)) return cut_verdict::zero_length;
  // segments meeting at an end point never cut each other, even overlapping
  const double eps2 = eps * eps;
  if (dist2(r, p) <= eps2 || dist2(s, p) <= eps2 || dist2(r, q) <= eps2 || dist2(s, q) <= eps2)
    return cut_verdict::apart;
  const double ux = (q[0] - p[0]) / lpq, uy = (q[1] - p[1]) / lpq;
  const double cr = ux * (r[1] - p[1]) - uy * (r[0] - p[0]);
  const double cs = ux * (s[1] - p[1]) - uy * (s[0] - p[0]);
  // without a tolerance, only a point exactly on the line is on it
  const bool r_on_line = std::fabs(cr) < eps || (tol == 0 && cr == 0);
  const bool s_on_line = std::fabs(cs) < eps || (tol == 0 && cs == 0);
  if (r_on_line && s_on_line) {
    // collinear: cut when the two overlap along PQ
    const double ar = ux * (r[0] - p[0]) + uy * (r[1] - p[1]);
    const double as = ux * (s[0] - p[0]) + uy * (s[1] - p[1]);
    if (0 <= ar && ar <= lpq) return cut_verdict::cut;
    if (0 <= as && as <= lpq) return cut_verdict::cut;
    const double lo = ar < as ? ar : as, hi = ar < as ? as : ar;
    if ((lo <= 0 && 0 <= hi) || (lo <= lpq && lpq <= hi)) return cut_verdict::cut;
    return cut_verdict::apart;
  }
  if (cr * cs > 0) return cut_verdict::apart;  // R and S strictly on one side of PQ
  const double fa = s[1] - r[1], fb = r[0] - s[0];
  const double fc = (s[0] - r[0]) * r[1] - (s[1] - r[1]) * r[0];
  const double fp = fa * p[0] + fb * p[1] + fc;
  const double fq = fa * q[0] + fb * q[1] + fc;
  return fp * fq <= 0 ? cut_verdict::cut : cut_verdict::apart;
}

int AreteCoupe(const tqw& w, const double p[2], const double q[2], const double r[2],
               const double s[2]) {
  const cut_verdict found = segments_cut(p, q, r, s, kCutTolerance);
  if (found == cut_verdict::zero_length && w.env.verb >= kVerbPhases)
    tqs_log(w, "AreteCoupe: zero length for edge PQ or RS - P %g %g Q %g %g R %g %g S %g %g\n",
            p[0], p[1], q[0], q[1], r[0], r[1], s[0], s[1]);
  return found == cut_verdict::cut ? 1 : 0;
}
