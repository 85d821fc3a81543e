// Size interpolation along an edge, metric length, edge counts, points along
// a curve and the fixed points of a geometry.
#include <climits>
#include <cmath>

#include "context.h"
#include "element_kinds.h"
#include "metric.h"
#include "size_law.h"

namespace {
constexpr const char* kModule = "tqshare";
constexpr int kSite = 80000;
}  // namespace

double calcul_h(int law, double h1, double h2, double t) {
  switch (law) {
    // A geometric law multiplies the size by the same factor over equal steps of t: from 1 to 4, t
    // = 0.5 gives 1 * 4^0.5 = 2, where the linear law gives 2.5.
    case 1: {
      const double q = h2 / h1;
      if (q > 0.83 && q < 1.2) return h1 + (h2 - h1) * t;  // nearly equal: linear
      return h1 * std::pow(q, t);
    }
    // The cosine goes from 1 to -1, so t = 0 gives h1, t = 1 gives h2 and t = 0.5 their mean, with
    // a flat slope at both ends.
    case 2: return ((h1 - h2) * std::cos(kPi * t) + h1 + h2) / 2;
    case 3: return h1 < h2 ? h1 : h2;
    default: return h1 + (h2 - h1) * t;
  }
}

double calcul_h(const tqw& w, double h1, double h2, double t) {
  return calcul_h(w.env.metric_interpol, h1, h2, t);
}

// Each branch is the closed form of the integral of 1 / calcul_h over t from 0 to 1. For sizes 1
// and 2, the linear law gives ln 2 = 0.693, the geometric 0.721, the cosine 0.707 and the smaller
// end 1.
double calcul_m(int law, double h1, double h2) {
  if (law == 2) return 1 / std::sqrt(h1 * h2);
  if (law == 3) return h1 < h2 ? 1 / h1 : 1 / h2;
  const double r = (h2 - h1) / h1;
  // Equal sizes would make both formulas below 0 / 0. This is their shared first-order expansion,
  // (1 - r / 2) / h1.
  if (std::fabs(r) <= 1e-10) return (2 - r) / (2 * h1);
  if (law == 1) return (h2 - h1) / (h1 * h2 * std::log(h2 / h1));
  return std::log(h2 / h1) / (h2 - h1);
}

double calcul_m(const tqw& w, double h1, double h2) {
  return calcul_m(w.env.metric_interpol, h1, h2);
}

int EntierProche(tqw& w, double L) {
  // Tested first, because a NaN fails every comparison below and would reach the cast to int.
  if (std::isnan(L)) {
    TQ_RAISE(w, TQ_NUMERIC, "EntierProche: the metric length is not a number\n");
    return 0;
  }
  if (L <= 1) return 1;
  const double jmax = w.tqs_glo.jmax_stack;
  if (L > jmax) {
    TQ_RAISE(w, TQ_MEMORY, "EntierProche: L > tqw->tqs_glo.jmax_stack: %g > %g\n", L, jmax);
    return 0;
  }
  // The general rule rounds up past the geometric mean of n and n + 1: for n = 2 the switch is at
  // sqrt(6) = 2.449, so 2.44 gives 2 edges and 2.45 gives 3.
  const int n = static_cast<int>(L);
  if (w.kind && w.kind->quadrilateral) {
    // Quadrilateral kinds round up later, from a fraction of about 0.707: 2.70 gives 2 (0.49),
    // 2.71 gives 3 (0.5041).
    const double f = L - n;
    return f * f >= 0.5 ? n + 1 : n;
  }
  // n (n + 1) in doubles: exact, and past 32 bits from n = 46341 on
  return L * L > static_cast<double>(n) * (n + 1.0) ? n + 1 : n;
}

namespace {
// The point at abscissa s in the interval [lo, lo + 1] of curve sp of c.
void point_in_interval(const mc_data& c, const mc_spline& sp, int lo, double s, double xy[2]) {
  const int hi = lo + 1;
  const double length = sp.abscisses[hi] - sp.abscisses[lo];
  // Two nodes at the same abscissa would divide by zero; the lower one is taken. Outside the
  // interval t leaves 0 to 1, which is how the callers extrapolate.
  const double t = length == 0 ? 0.0 : (s - sp.abscisses[lo]) / length;
  const double* a = &c.coor[2 * (sp.points[lo] - 1)];
  const double* b = &c.coor[2 * (sp.points[hi] - 1)];
  xy[0] = a[0] + t * (b[0] - a[0]);
  xy[1] = a[1] + t * (b[1] - a[1]);
}
}  // namespace

void eval_s(const mc_data& c, int i, double s, double xy[2]) {
  const mc_spline& sp = c.splines[i];
  const int m = sp.count;
  if (m < 2) {  // callers reject such curves; nothing to search
    const int k = m == 1 ? sp.points[1] : 0;
    xy[0] = k > 0 ? c.coor[2 * (k - 1)] : 0.0;
    xy[1] = k > 0 ? c.coor[2 * (k - 1) + 1] : 0.0;
    return;
  }
  int lo = 1, hi = m;
  // lo is 1 or a node whose abscissa is <= s, and hi never passes m, so lo + 1 is a valid node at
  // the end. With abscissae 0, 1, 3, 4 and s = 3, lo goes 1, 2, 3 and the point is node 3 itself.
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (s < sp.abscisses[mid])
      hi = mid;
    else
      lo = mid;
  }
  point_in_interval(c, sp, lo, s, xy);
}

curve_walk curve_walk_start(const mc_data& c, int i) {
  const mc_spline& sp = c.splines[i];
  bool ordered = sp.count >= 2;
  // A NaN abscissa also fails this test, which sends the curve to the bisection.
  for (int j = 2; j <= sp.count && ordered; ++j) ordered = sp.abscisses[j] >= sp.abscisses[j - 1];
  return {&c, i, ordered, 1};
}

void curve_walk_eval(curve_walk& k, double s, double xy[2]) {
  if (!k.ordered) {
    eval_s(*k.c, k.curve, s, xy);
    return;
  }
  // The bisection ends on the last interval start j of 1 .. m - 1 with
  // j = 1 or abscissa j <= s: on ordered abscissae, the one where both
  // walks below stop.
  const mc_spline& sp = k.c->splines[k.curve];
  // The last interval start; stopping there keeps lo + 1 within the curve.
  const int last = sp.count - 1;
  while (k.lo < last && !(s < sp.abscisses[k.lo + 1])) ++k.lo;
  while (k.lo > 1 && s < sp.abscisses[k.lo]) --k.lo;
  point_in_interval(*k.c, sp, k.lo, s, xy);
}

void donner_fixes(tqw& w, const g_data& g, std::vector<int>& fixes, int* count) {
  // Summed in 64 bits so that the total can be checked before it is narrowed to int.
  long long n = static_cast<long long>(g.nimposes) + g.nextremites;
  for (int i = 1; i <= g.nsplines; ++i) {
    if (g.splines[i].count < 4) {
      TQ_RAISE(w, TQ_DATA, "donner_fixes: curve %d has %d points, fewer than 4\n", i,
               g.splines[i].count);
      return;
    }
    n += g.splines[i].count - 4;
  }
  if (n + 1 > INT_MAX) {
    TQ_RAISE(w, TQ_DATA, "donner_fixes: %lld fixed points, too many\n", n);
    return;
  }
  // One more than n, since slot 0 stays unused. On this and the earlier failures *count is left as
  // it was.
  if (!TQ_ALLOC(w, fixes, n + 1, "fixes")) return;
  int k = 0;
  for (int i = 1; i <= g.nimposes; ++i) fixes[++k] = g.imposes[i].point;
  for (int i = 1; i <= g.nextremites; ++i) fixes[++k] = g.extremites[i].point;
  for (int i = 1; i <= g.nsplines; ++i) {
    const g_spline& s = g.splines[i];
    // Two points are skipped at each end, matching the count - 4 summed above: a curve of 6 gives
    // points 3 and 4, a curve of 4 gives none.
    for (int j = 3; j <= s.count - 2; ++j) fixes[++k] = s.points[j];
  }
  *count = static_cast<int>(n);
}

bool point_without_size(const h_data& h, int p) {
  if (p < 1 || p > h.np) return true;
  // For a metric only the first coefficient is looked at.
  return h.isotropic() ? h.size(p) == 0 : h.metric(p)[0] == 0;
}

// A point that g names in several places can be listed several times.
void points_without_size(const g_data& g, const h_data& hg, std::vector<int>& missing) {
  missing.clear();
  for (int i = 1; i <= g.nimposes; ++i)
    if (g.imposes[i].point > hg.np) missing.push_back(g.imposes[i].point);
  for (int i = 1; i <= g.nextremites; ++i)
    if (point_without_size(hg, g.extremites[i].point)) missing.push_back(g.extremites[i].point);
  // the background reads hg at every fixed point inside the curves too
  for (int i = 1; i <= g.nsplines; ++i) {
    const g_spline& s = g.splines[i];
    for (int j = 3; j <= s.count - 2; ++j)
      if (s.points[j] > hg.np) missing.push_back(s.points[j]);
  }
}

// A diagonal value is 1 / h^2, so the law is applied to sizes and the result turned back: 1 and
// 1/16 are sizes 1 and 4, whose linear middle 2.5 gives 0.16. Both values must be positive.
void interpol_diag(int law, double t, const double a[2], const double b[2], double out[2]) {
  for (int i = 0; i < 2; ++i) {
    const double ha = 1 / std::sqrt(a[i]);
    const double hb = 1 / std::sqrt(b[i]);
    const double h = calcul_h(law, ha, hb, t);
    out[i] = 1 / (h * h);
  }
}

void interpol_met(tqw& w, double t, const double a[3], const double b[3], double out[3]) {
  double p[4];
  reduc_simu(w, a, b, p);
  // out is not written when status is set, including by an earlier failure.
  if (w.status) return;
  double la[2], lb[2], l[2];
  // Both metrics are expressed in the one basis p, so their diagonal values pair up and can be
  // interpolated one by one before dediag_gen rebuilds a metric.
  donner_diag(a, p, la);
  donner_diag(b, p, lb);
  interpol_diag(w.env.metric_interpol, t, la, lb, l);
  dediag_gen(l, p, out);
}
