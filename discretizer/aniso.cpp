// Anisotropic spacing: the metric length of each curve is integrated along
// the segments of its SMO polyline, halving pieces until each sample adds at
// most 0.5, and the samples are cut into edges of equal metric length.
#include <algorithm>
#include <cmath>

#include "mesh_quality.h"
#include "spacing.h"

namespace {
constexpr const char* kModule = "tqmc_m";
constexpr int kSite = 40000;

// The metric at abscissa s in interval j (entries j and j + 1), from both
// diagonals in the interval's basis.
void metric_at(const tqw& w, const std::vector<wm_entry>& wm, int j, double s, double m[3]) {
  const double t = fraction(s, wm[j].s, wm[j + 1].s);
  double D[2];
  interpol_diag(w.env.metric_interpol, t, wm[j].Dnext, wm[j + 1].Dprev, D);
  dediag_gen(D, wm[j].P, m);
}

void copy_metric(const double from[3], double* to) {
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

// The curve and SMO node named when a metric length is not finite.
struct place {
  int curve;
  int node;
};

bool finite_length(tqw& w, double l, const place& at) {
  if (std::isfinite(l)) return true;
  TQ_RAISE(w, TQ_NUMERIC,
           "mc_aniso: curve %d, segment from node %d: a metric length is not finite (a metric "
           "that is not positive definite?)\n",
           at.curve, at.node);
  return false;
}
}  // namespace

int trouver_aniso_s(tqw& w, const std::vector<wm_entry>& wm, int cnt, double s) {
  if (cnt < 2) {
    TQ_RAISE(w, TQ_DATA, "trouver_aniso_s %d\n", cnt);
    return 0;
  }
  return bisect_interval(wm, cnt, s, [](const wm_entry& e) { return e.s; });
}

void calculer_l(tqw& w, double sa, double sb, double la, double lb, double seglen,
                const double d[2], const std::vector<wm_entry>& wm, int j,
                std::vector<wg_entry>& wg, int* nwg) {
  // Depth first, the first half before the second, so that the samples
  // come in the order of their abscissae; an explicit stack keeps a deep
  // halving off the call stack.
  struct piece {
    double sa, sb, la, lb;
  };
  std::vector<piece> stack = {{sa, sb, la, lb}};
  while (!stack.empty()) {
    const piece p = stack.back();
    stack.pop_back();
    // a segment of zero length adds its sample with a length of 0
    const double dL = seglen == 0 ? 0.0 : (p.la + p.lb) * 0.5 * (p.sb - p.sa) / seglen;
    if (!std::isfinite(dL)) {
      TQ_RAISE(w, TQ_NUMERIC, "calculer_l: the metric length between %g and %g is not finite\n",
               p.sa, p.sb);
      return;
    }
    if (dL > 0.5) {
      const double sm = (p.sa + p.sb) * 0.5;
      if (sm <= p.sa || sm >= p.sb) {
        // no room left to halve: the metric there is beyond what doubles resolve
        TQ_RAISE(w, TQ_NUMERIC, "calculer_l: the metric length near %g cannot be resolved\n", p.sa);
        return;
      }
      double m[3];
      metric_at(w, wm, j - 1, sm, m);
      const double lm = metric_length(m, d);
      stack.push_back({sm, p.sb, lm, p.lb});
      stack.push_back({p.sa, sm, p.la, lm});
      continue;
    }
    if (++*nwg > w.env.memory) {
      TQ_RAISE(w, TQ_DATA, "calculer_l: overflow %d %d\n", *nwg, w.env.memory);
      return;
    }
    // the array grows as samples come; the memory setting is the limit
    if (static_cast<size_t>(*nwg) >= wg.size() &&
        !TQ_GROW(w, wg, std::min<long long>(w.env.memory + 1LL, 2LL * wg.size() + 64), "wg"))
      return;
    wg[*nwg] = {p.sb, wg[*nwg - 1].L + dL};
  }
}

namespace {
// Step 1: the metric nodes of curve is (those with a metric), with the
// common basis of every interval; cnt receives their count.
bool metric_nodes(tqw& w, const mc_data& bgc, const h_data& bgh, int is, std::vector<wm_entry>& wm,
                  int* cnt) {
  const mc_spline& sp = bgc.splines[is];
  const int n = sp.count;
  for (int k : {1, n}) {
    if (bgh.metric(sp.points[k])[0] == 0) {
      TQ_RAISE(w, TQ_DATA, "mc_aniso: h = 0 at point %d %d %d %d\n", is, n, k, sp.points[k]);
      return false;
    }
  }
  *cnt = 1;
  wm[1] = wm_entry();
  copy_metric(bgh.metric(sp.points[1]), wm[1].M);
  for (int k = 2; k <= n; ++k) {
    const double* m = bgh.metric(sp.points[k]);
    if (m[0] == 0) continue;  // no metric: interpolated across
    wm_entry& prev = wm[*cnt];
    wm_entry& e = wm[++*cnt];
    e = wm_entry();
    e.s = sp.abscisses[k];
    copy_metric(m, e.M);
    reduc_simu(w, prev.M, e.M, prev.P);
    if (w.status) return false;
    donner_diag(prev.M, prev.P, prev.Dnext);
    donner_diag(e.M, prev.P, e.Dprev);
  }
  return true;
}

// Step 2: the samples of the metric length along the SMO polyline of curve
// is; nwg receives their count. The last metric node's abscissa is matched
// to the polyline's end.
bool metric_samples(tqw& w, const mc_data& smo, int is, std::vector<wm_entry>& wm, int cnt,
                    std::vector<wg_entry>& wg, int* nwg) {
  const mc_spline& curve = smo.splines[is];
  const int nA = curve.count;
  wg[1] = {0, 0};
  *nwg = 1;
  double Mcur[3];
  copy_metric(wm[1].M, Mcur);
  int jcur = 1;
  for (int k = 1; k <= nA - 1; ++k) {
    const place at = {is, curve.points[k]};
    const double sk = curve.abscisses[k];
    double sk1 = curve.abscisses[k + 1];
    if (k == nA - 1 && sk1 != wm[cnt].s) {
      const double rel = std::fabs(sk1 - wm[cnt].s) / sk1;
      if (rel > 1e-5) tqs_log(w, "mc_aniso: ajusting %g %g %g\n", sk1, wm[cnt].s, rel);
      const double larger = sk1 > wm[cnt].s ? sk1 : wm[cnt].s;
      sk1 = larger;
      wm[cnt].s = larger;
    }
    const double* qa = &smo.coor[2 * (curve.points[k] - 1)];
    const double* qb = &smo.coor[2 * (curve.points[k + 1] - 1)];
    const double d[2] = {qb[0] - qa[0], qb[1] - qa[1]};
    const double seglen = sk1 - sk;

    int first = jcur + 1;
    while (first < cnt && wm[first].s <= sk) ++first;
    jcur = first - 1;
    while (jcur + 1 < cnt && wm[jcur + 1].s < sk1) ++jcur;

    double Mend[3];
    if (std::fabs(sk1 - wm[jcur + 1].s) < 1e-10)
      copy_metric(wm[jcur + 1].M, Mend);
    else if (std::fabs(sk1 - wm[jcur].s) < 1e-10)
      copy_metric(wm[jcur].M, Mend);
    else
      metric_at(w, wm, jcur, sk1, Mend);

    double sprev = sk;
    double lprev = metric_length(Mcur, d);
    if (!finite_length(w, lprev, at)) return false;
    for (int i = first; i <= jcur; ++i) {
      const double li = metric_length(wm[i].M, d);
      if (!finite_length(w, li, at)) return false;
      calculer_l(w, sprev, wm[i].s, lprev, li, seglen, d, wm, i, wg, nwg);
      if (w.status) return false;
      sprev = wm[i].s;
      lprev = li;
    }
    const double lend = metric_length(Mend, d);
    if (!finite_length(w, lend, at)) return false;
    calculer_l(w, sprev, sk1, lprev, lend, seglen, d, wm, jcur + 1, wg, nwg);
    if (w.status) return false;
    copy_metric(Mend, Mcur);
  }
  return true;
}

// Step 3's law: a node goes where the samples reach its metric length,
// linearly inside a sample; its metric is interpolated between the metric
// nodes around it. Both searches only move forward along the curve.
struct aniso_law {
  const std::vector<wm_entry>& wm;
  int cnt;
  const std::vector<wg_entry>& wg;
  int nwg;
  int is, nsplines;  // named in the log line
  int q = 1, j = 1;

  void unknown_element(tqw& w) const {
    TQ_RAISE(w, TQ_DATA, "mc_aniso: element %s instead of p1 q1.0 q1.1 p2 q2.0 q2.1\n",
             w.env.element);
  }
  void log_edges(tqw& w, int M) const {
    if (w.env.verb >= kVerbCurves) tqs_log(w, "Spline %d/%d --> %d edges\n", is, nsplines, M);
  }
  bool allocate(tqw& w, spline_nodes& out, int nnodes) const {
    return TQ_ALLOC(w, out.nodes_s, nnodes + 1LL, "splines[is].nodes_s") &&
           TQ_ALLOC(w, out.nodes_carte, 3LL * nnodes, "splines[is].nodes_carte");
  }
  static double* size(spline_nodes& out, int k) { return &out.nodes_carte[3 * (k - 1)]; }
  static void copy_size(const double* from, double* to) { copy_metric(from, to); }
  void first(double* s, double* m) const {
    *s = wm[1].s;
    copy_metric(wm[1].M, m);
  }
  void last(double* s, double* m) const {
    *s = wm[cnt].s;
    copy_metric(wm[cnt].M, m);
  }
  void place(tqw& w, double target, double* s, double* m) {
    while (q + 1 < nwg && target > wg[q + 1].L) ++q;
    const double node_s =
        wg[q].s + (wg[q + 1].s - wg[q].s) * fraction(target, wg[q].L, wg[q + 1].L);
    while (j + 1 < cnt && node_s > wm[j + 1].s) ++j;
    *s = node_s;
    metric_at(w, wm, j, node_s, m);
  }
  void middle(tqw& w, double mid, double* m) const {
    const int jm = trouver_aniso_s(w, wm, cnt, mid);
    if (w.status) return;
    metric_at(w, wm, jm, mid, m);
  }
};
}  // namespace

void mc_aniso(tqw& w, const mc_data& smo, const mc_data& bgc, const h_data& bgh,
              std::vector<spline_nodes>& auxil) {
  if (w.env.memory < 1) {
    TQ_RAISE(w, TQ_DATA, "mc_aniso: memory %d: the sample array needs room for one at least\n",
             w.env.memory);
    return;
  }
  int longest = 0;
  for (int is = 1; is <= bgc.nsplines; ++is) {
    if (bgc.splines[is].count < 2) {
      TQ_RAISE(w, TQ_DATA, "mc_aniso: curve %d of the background has %d nodes, fewer than 2\n", is,
               bgc.splines[is].count);
      return;
    }
    if (bgc.splines[is].count > longest) longest = bgc.splines[is].count;
  }
  std::vector<wm_entry> wm;
  std::vector<wg_entry> wg;
  if (!TQ_ALLOC(w, wm, longest + 1LL, "wm")) return;
  if (!TQ_ALLOC(w, wg, std::min(w.env.memory + 1LL, 1024LL), "wg")) return;

  for (int is = 1; is <= bgc.nsplines; ++is) {
    int cnt, nwg;
    if (!metric_nodes(w, bgc, bgh, is, wm, &cnt)) return;
    if (!metric_samples(w, smo, is, wm, cnt, wg, &nwg)) return;
    const mc_spline& sp = bgc.splines[is];
    aniso_law law = {wm, cnt, wg, nwg, is, bgc.nsplines};
    place_nodes(w, law, wg[nwg].L, sp.points[1] == sp.points[sp.count], auxil[is]);
    if (w.status) return;
  }
}
