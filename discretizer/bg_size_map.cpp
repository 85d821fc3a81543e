// The background size map of the first iteration: HG checked against G and
// mapped onto its fixed points, or sizes from the curvature of the SMO curves.
#include <algorithm>
#include <cmath>
#include <utility>

#include "operations.h"

namespace {
constexpr const char* kModule = "tqmc_m";
constexpr int kSite = 20000;

// Radius of the parabola b = (kappa / 2) a^2 through the two neighbours,
// given in the local frame (a along the tangent, b across it).
double parabola_radius(double a1, double b1, double a2, double b2) {
  const double a1sq = a1 * a1, a2sq = a2 * a2;
  const double D = a1sq * a1sq + a2sq * a2sq;
  if (D == 0) return 0;
  const double kappa = 2 * (a1sq * b1 + a2sq * b2) / D;
  if (kappa == 0) return 1e38;
  return 1 / std::fabs(kappa);
}

// Radius at node n between its neighbours o (before) and x (after).
double interior_radius(const mc_data& c, int o, int n, int x) {
  const double* pn = node_xy(c, n);
  const double dp[2] = {node_xy(c, o)[0] - pn[0], node_xy(c, o)[1] - pn[1]};
  const double dn[2] = {node_xy(c, x)[0] - pn[0], node_xy(c, x)[1] - pn[1]};
  const double lp = std::sqrt(dp[0] * dp[0] + dp[1] * dp[1]);
  const double ln = std::sqrt(dn[0] * dn[0] + dn[1] * dn[1]);
  // a neighbour on the node itself makes the tangent 0 / 0: normalize2d
  // turns that into the zero vector, and the radius into 0
  double t[2] = {dn[0] / ln - dp[0] / lp, dn[1] / ln - dp[1] / lp};
  normalize2d(t);
  const double a1 = t[0] * dp[0] + t[1] * dp[1], b1 = t[0] * dp[1] - t[1] * dp[0];
  const double a2 = t[0] * dn[0] + t[1] * dn[1], b2 = t[0] * dn[1] - t[1] * dn[0];
  return parabola_radius(a1, b1, a2, b2);
}

// Radius at an end node n of a curve, from its stored tangent and its one
// neighbour o; the missing neighbour is the mirror image of o.
double end_radius(const mc_data& c, const double tangent[2], int n, int o) {
  double t[2] = {tangent[0], tangent[1]};
  normalize2d(t);
  const double d[2] = {node_xy(c, o)[0] - node_xy(c, n)[0], node_xy(c, o)[1] - node_xy(c, n)[1]};
  const double a = t[0] * d[0] + t[1] * d[1], b = t[0] * d[1] - t[1] * d[0];
  return parabola_radius(a, b, -a, b);
}

void lower(double& value, double radius) {
  if (!(value < radius)) value = radius;  // the current value stays when strictly smaller
}
}  // namespace

void effective_sizes(const tqw& w, double diag, double* hmin, double* hmax) {
  *hmin = w.env.hmin > 0 ? w.env.hmin : 0.002 * diag;
  *hmax = w.env.hmax > 0 ? w.env.hmax : 0.2 * diag;
}

void verif_h(const tqw& w, double diag, const g_data& g, h_data& hg, int* count,
             std::vector<int>* missing) {
  if (g.np != hg.np) tqs_log(w, "verif_h: np %d %d\n", g.np, hg.np);
  double hmin, hmax;
  effective_sizes(w, diag, &hmin, &hmax);
  if (w.env.verb >= kVerbPhases) tqs_log(w, "hmin %g   hmax %g\n", hmin, hmax);
  for (int i = 1; i <= g.nimposes; ++i) {
    const int p = g.imposes[i].point;
    if (p > hg.np || !point_without_size(hg, p)) continue;  // beyond HG: nothing to repair
    if (w.env.verb >= kVerbAll) tqs_log(w, "Warning: null metric at isolated point %d\n", p);
    hg.set_point_size(p, hmax);
  }
  for (int i = 1; i <= g.nextremites; ++i) {
    const int p = g.extremites[i].point;
    if (p > hg.np || !point_without_size(hg, p)) continue;
    if (w.env.verb >= kVerbAll) tqs_log(w, "Warning: null metric at end point %d\n", p);
  }
  // whether HG is set aside is decided in the library, where tqview asks it too
  std::vector<int> lacking;
  points_without_size(g, hg, lacking);
  *count = static_cast<int>(lacking.size());
  if (missing) *missing = lacking;
}

void create_bg_from_g(tqw& w, const g_data& g, const mc_data& smo, const h_data& hg, mc_data& bgc,
                      h_data& bgh) {
  std::vector<int> fixes;
  int nf = 0;
  donner_fixes(w, g, fixes, &nf);
  if (w.status) return;
  if (smo.np < nf) {
    TQ_RAISE(w, TQ_DATA,
             "create_bg_from_g: SMO has %d nodes, fewer than the %d fixed points of G\n", smo.np,
             nf);
    return;
  }
  if (smo.nsplines < g.nsplines) {
    TQ_RAISE(w, TQ_DATA, "create_bg_from_g: SMO has %d curves, G %d\n", smo.nsplines, g.nsplines);
    return;
  }
  bgc = mc_data();
  bgc.np = nf;
  bgc.nimposes = g.nimposes;
  bgc.nextremites = g.nextremites;
  bgc.ninterior = nf - g.nimposes - g.nextremites;
  bgc.nsplines = g.nsplines;
  if (!TQ_ALLOC(w, bgc.coor, 2LL * nf, "bgc->coor")) return;
  if (!TQ_ALLOC(w, bgc.splines, g.nsplines + 1LL, "bgc->splines")) return;
  std::copy(smo.coor.begin(), smo.coor.begin() + 2 * static_cast<size_t>(nf), bgc.coor.begin());
  for (int is = 1; is <= g.nsplines; ++is) {
    const mc_spline& from = smo.splines[is];
    mc_spline& to = bgc.splines[is];
    int kept = 0;
    for (int j = 1; j <= from.count; ++j)
      if (from.points[j] <= nf) ++kept;
    if (!TQ_ALLOC(w, to.points, kept + 1LL, "bgc->splines[is].points")) return;
    if (!TQ_ALLOC(w, to.abscisses, kept + 1LL, "bgc->splines[is].abscisses")) return;
    to.count = kept;
    int k = 0;
    for (int j = 1; j <= from.count; ++j) {
      if (from.points[j] > nf) continue;  // SMO's own intermediate nodes
      ++k;
      to.points[k] = from.points[j];
      to.abscisses[k] = from.abscisses[j];
    }
  }
  bgh = h_data();
  bgh.np = nf;
  bgh.imax_carte = hg.imax_carte;
  if (!TQ_ALLOC(w, bgh.carte, h_layout_size(bgh.imax_carte, nf), "bgh->carte")) return;
  for (int i = 1; i <= nf; ++i) bgh.copy_point(i, hg, fixes[i]);
}

void compute_radii(tqw& w, const mc_data& smo, h_data& hsmooth) {
  const int n = smo.np;
  hsmooth = h_data();
  hsmooth.imax_carte = 1;
  hsmooth.np = n;
  if (!TQ_ALLOC(w, hsmooth.carte, n + 1LL, "hsmooth->carte")) return;
  std::fill(hsmooth.carte.begin() + 1, hsmooth.carte.end(), 1e38);
  if (smo.ntgvectors < smo.nsplines) {
    TQ_RAISE(w, TQ_DATA,
             "compute_radii: SMO holds %d tangent vectors for %d curves: the curvature sizes "
             "need one per curve\n",
             smo.ntgvectors, smo.nsplines);
    return;
  }
  for (int is = 1; is <= smo.nsplines; ++is) {
    const mc_spline& sp = smo.splines[is];
    const int m = sp.count;
    const double* tg = &smo.tgvectors[4 * (is - 1)];
    for (int j = 1; j <= m; ++j) {
      const int N = sp.points[j];
      double r;
      if (j == 1)
        r = end_radius(smo, tg, N, sp.points[2]);
      else if (j == m)
        r = end_radius(smo, tg + 2, N, sp.points[m - 1]);
      else
        r = interior_radius(smo, sp.points[j - 1], N, sp.points[j + 1]);
      lower(hsmooth.size(N), r);
    }
  }
  if (w.env.nparts < 2) return;

  if (w.env.verb >= kVerbPhases) tqs_log(w, "computing radii at corners\n");
  // (node, curve) for the first and the last node of every curve, so that
  // the curves ending at a node are found in curve order without a scan.
  std::vector<std::pair<int, int>> ends;
  ends.reserve(2 * static_cast<size_t>(smo.nsplines));
  for (int k = 1; k <= smo.nsplines; ++k) {
    const mc_spline& sp = smo.splines[k];
    ends.emplace_back(sp.points[1], k);
    if (sp.points[sp.count] != sp.points[1]) ends.emplace_back(sp.points[sp.count], k);
  }
  std::sort(ends.begin(), ends.end());
  for (int i = 1; i <= smo.nsplines; ++i) {
    const mc_spline& si = smo.splines[i];
    for (int side = 0; side < 2; ++side) {
      const int N = side == 0 ? si.points[1] : si.points[si.count];
      const int O = side == 0 ? si.points[2] : si.points[si.count - 1];
      auto it = std::upper_bound(ends.begin(), ends.end(), std::make_pair(N, i));
      int other = 0;
      for (; it != ends.end() && it->first == N && other == 0; ++it) {
        const mc_spline& sk = smo.splines[it->second];
        if (sk.points[1] == N && sk.points[2] != O)
          other = sk.points[2];
        else if (sk.points[sk.count] == N && sk.points[sk.count - 1] != O)
          other = sk.points[sk.count - 1];
      }
      if (other == 0) continue;
      if (w.env.verb >= kVerbPhases) tqs_log(w, "%8d %8d %8d\n", O, N, other);
      lower(hsmooth.size(N), interior_radius(smo, O, N, other));
    }
  }
}

void radii_to_hgeo(const tqw& w, double diag, h_data& hsmooth) {
  double hmin, hmax;
  effective_sizes(w, diag, &hmin, &hmax);
  if (w.env.verb >= kVerbDetails) tqs_log(w, "hmin %g   hmax %g\n", hmin, hmax);
  // the chord of a circle of radius r that subtends twice angle_geom
  const double s = 2 * std::sin(w.env.angle_geom * kRadiansPerDegree);
  for (int i = 1; i <= hsmooth.np; ++i) {
    double h = s * hsmooth.size(i);
    if (h <= hmin) h = hmin;
    if (h >= hmax) h = hmax;
    hsmooth.size(i) = h;
  }
}
