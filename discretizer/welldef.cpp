// Well-definedness: crossing units are subdivided until no pair cuts (or
// the passes run out), then the nodes are renumbered along the curves.
#include <algorithm>
#include <cmath>

#include "box_grid.h"
#include "tqmc.h"

namespace {
inline double tq_min(double a, double b) { return b < a ? b : a; }
inline double tq_max(double a, double b) { return b > a ? b : a; }
constexpr const char* kModule = "tqmc_m";
constexpr int kSite = 50000;

long long edge_key(int a, int b) {
  const long long lo = a < b ? a : b, hi = a < b ? b : a;
  return lo << 32 | hi;
}

// Halves every sub-edge of each stacked unit, in stack order.
void subdivide(tqw& w, const mc_data& smo, int step, mc_data& c, h_data& h) {
  tqs_glo_t& glo = w.tqs_glo;
  const int n = c.np;
  std::vector<double> coor, carte;
  if (!grown_node_arrays(w, c, h, n + static_cast<long long>(step) * glo.j_stack, coor, carte))
    return;
  int next = n;
  for (int e = 1; e <= glo.j_stack; ++e) {
    const int* entry = &glo.PilAretes[4 * (e - 1)];
    const int cv = entry[0], P = entry[2], Q = entry[3];
    int j = entry[1];
    if (w.env.verb >= 50) tqs_log(w, "subdivide edge %d %d\n", P, Q);
    mc_spline& sp = c.splines[cv];
    const int m = sp.count;
    const auto is_unit = [&](int t) {
      return t >= 1 && t + step <= m && sp.points[t] == P && sp.points[t + step] == Q;
    };
    if (!is_unit(j)) {
      // earlier insertions in this curve moved it
      j = 0;
      for (int t = 1; t <= m - step && j == 0; t += step)
        if (is_unit(t)) j = t;
      if (j == 0) {
        TQ_RAISE(w, TQ_DATA, "welldef: edge not found %d %d\n", P, Q);
        return;
      }
    }
    std::vector<int> points;
    std::vector<double> abscisses;
    if (!TQ_ALLOC(w, points, m + step + 1LL, "points")) return;
    if (!TQ_ALLOC(w, abscisses, m + step + 1LL, "abscisses")) return;
    for (int t = 1; t <= j; ++t) {
      points[t] = sp.points[t];
      abscisses[t] = sp.abscisses[t];
    }
    for (int i = 1; i <= step; ++i) {
      const int before = sp.points[j + i - 1], after = sp.points[j + i];
      const int node = ++next;
      const double s = (sp.abscisses[j + i - 1] + sp.abscisses[j + i]) / 2;
      eval_s(smo, cv, s, &coor[2 * (node - 1)]);
      carte[node] = calcul_h(w, carte[before], carte[after], 0.5);
      points[j + 2 * i - 1] = node;
      abscisses[j + 2 * i - 1] = s;
      points[j + 2 * i] = after;
      abscisses[j + 2 * i] = sp.abscisses[j + i];
    }
    for (int t = j + step + 1; t <= m; ++t) {
      points[t + step] = sp.points[t];
      abscisses[t + step] = sp.abscisses[t];
    }
    sp.points.swap(points);
    sp.abscisses.swap(abscisses);
    sp.count = m + step;
  }
  install_node_arrays(c, h, coor, carte, step * glo.j_stack);
}
}  // namespace

bool grown_node_arrays(tqw& w, const mc_data& c, const h_data& h, long long n2,
                       std::vector<double>& coor, std::vector<double>& carte) {
  const int n = c.np;
  if (!TQ_ALLOC(w, coor, 2 * n2, "coor")) return false;
  if (!TQ_ALLOC(w, carte, n2 + 1, "carte")) return false;
  std::copy(c.coor.begin(), c.coor.begin() + 2 * static_cast<size_t>(n), coor.begin());
  std::copy(h.carte.begin() + 1, h.carte.begin() + 1 + n, carte.begin() + 1);
  return true;
}

void install_node_arrays(mc_data& c, h_data& h, std::vector<double>& coor,
                         std::vector<double>& carte, int added) {
  c.coor.swap(coor);
  c.np += added;
  c.ninterior += added;
  h.carte.swap(carte);
  h.imax_carte = 1;
  h.np = c.np;
}

bool units_cut(tqw& w, const mc_data& c, int c1, int j, int c2, int k, int step) {
  const mc_spline& a = c.splines[c1];
  const mc_spline& b = c.splines[c2];
  bool cut = AreteCoupe(w, node_xy(c, a.points[j]), node_xy(c, a.points[j + step]), node_xy(c, b.points[k]),
                        node_xy(c, b.points[k + step])) != 0;
  if (step >= 2) {  // every combination is tested, as the diagnostics show
    for (int i1 = 1; i1 <= step; ++i1)
      for (int i2 = 1; i2 <= step; ++i2)
        if (AreteCoupe(w, node_xy(c, a.points[j + i1 - 1]), node_xy(c, a.points[j + i1]),
                       node_xy(c, b.points[k + i2 - 1]), node_xy(c, b.points[k + i2])))
          cut = true;
  }
  return cut;
}

void stack_longer_unit(tqw& w, const mc_data& c, int c1, int j, int c2, int k, int step,
                       double hlim) {
  const mc_spline& a = c.splines[c1];
  const mc_spline& b = c.splines[c2];
  const int P = a.points[j], Q = a.points[j + step], R = b.points[k], S = b.points[k + step];
  if (w.env.verb >= 50) tqs_log(w, "edge %d %d intersects edge %d %d\n", P, Q, R, S);
  // a unit's length is that of its first sub-edge along the curve
  const double lPQ = a.abscisses[j + 1] - a.abscisses[j];
  const double lRS = b.abscisses[k + 1] - b.abscisses[k];
  if (lPQ <= lRS) {
    if (lRS > hlim)
      EmpilerArete4(w, c2, k, R, S);
    else
      tqs_log(w, "minimum size has been reached for edge RS %d %d\n", R, S);
  } else {
    if (lPQ > hlim)
      EmpilerArete4(w, c1, j, P, Q);
    else
      tqs_log(w, "minimum size has been reached for edge PQ %d %d\n", P, Q);
  }
}

void stack_cutting_units(tqw& w, const mc_data& c, int step, double hlim) {
  struct unit {
    int curve, position;
  };
  std::vector<unit> units;  // in scan order: curve after curve, along each curve
  std::vector<grid_box> boxes;
  units.reserve((static_cast<size_t>(c.ninterior) + c.nsplines) / step + 1);
  boxes.reserve(units.capacity());
  for (int is = 1; is <= c.nsplines; ++is) {
    const mc_spline& sp = c.splines[is];
    for (int j = 1; j <= sp.count - step; j += step) {
      units.push_back({is, j});
      grid_box b = {node_xy(c, sp.points[j])[0], node_xy(c, sp.points[j])[1], 0, 0};
      b.x1 = b.x0;
      b.y1 = b.y0;
      for (int i = 1; i <= step; ++i) {
        const double* p = node_xy(c, sp.points[j + i]);
        b.x0 = tq_min(b.x0, p[0]);
        b.x1 = tq_max(b.x1, p[0]);
        b.y0 = tq_min(b.y0, p[1]);
        b.y1 = tq_max(b.y1, p[1]);
      }
      // the cut test tolerates 1e-6 of a segment's length; rounding a little more
      const double size = tq_max(b.x1 - b.x0, b.y1 - b.y0);
      const double magnitude = tq_max(tq_max(std::fabs(b.x0), std::fabs(b.x1)),
                                         tq_max(std::fabs(b.y0), std::fabs(b.y1)));
      const double pad = 2e-6 * size + 1e-14 * magnitude;
      boxes.push_back({b.x0 - pad, b.y0 - pad, b.x1 + pad, b.y1 + pad});
    }
  }
  box_grid grid;
  grid_build(grid, boxes);
  std::vector<std::pair<int, int>> cutting;
  grid_pairs(grid, boxes, [&](int a, int b) {
    const unit& u = units[a];
    const unit& v = units[b];
    // the next unit on the same curve shares a node and is never tested
    if (u.curve == v.curve && v.position == u.position + step) return;
    const mc_spline& su = c.splines[u.curve];
    const mc_spline& sv = c.splines[v.curve];
    const int P = su.points[u.position], Q = su.points[u.position + step];
    const int R = sv.points[v.position], S = sv.points[v.position + step];
    if (R == P || R == Q || S == P || S == Q) return;
    if (units_cut(w, c, u.curve, u.position, v.curve, v.position, step)) cutting.emplace_back(a, b);
  });
  // in the order of the scan over every pair: what is stacked, and which
  // unit a pair chooses, depend on it
  std::sort(cutting.begin(), cutting.end());
  for (const std::pair<int, int>& p : cutting) {
    const unit& u = units[p.first];
    const unit& v = units[p.second];
    stack_longer_unit(w, c, u.curve, u.position, v.curve, v.position, step, hlim);
    if (w.status) return;
  }
}

void EmpilerArete4(tqw& w, int curve, int position, int P, int Q) {
  tqs_glo_t& glo = w.tqs_glo;
  if (glo.j_stack == 0) glo.stacked.clear();  // a new pass starts an empty stack
  // each edge once per pass, with the curve and position of the pair that
  // found it first
  if (!glo.stacked.insert(edge_key(P, Q)).second) return;
  if (++glo.j_stack > glo.jmax_stack ||
      glo.PilAretes.size() < 4 * static_cast<size_t>(glo.j_stack)) {
    TQ_RAISE(w, TQ_MEMORY, "stack overflow (too many edges) %d\n", glo.jmax_stack);
    return;
  }
  int* entry = &glo.PilAretes[4 * (glo.j_stack - 1)];
  entry[0] = curve;
  entry[1] = position;
  entry[2] = P;
  entry[3] = Q;
}

void welldef(tqw& w, const mc_data& smo, const h_data& bgh, mc_data& new_c, h_data& new_h,
             crossing_scan scan) {
  if (w.env.verb >= 20) tqs_log(w, "\nwelldef\n");
  if (w.env.hmin < 0) {
    TQ_RAISE(w, TQ_DATA, "welldef: hmin %g\n", w.env.hmin);
    return;
  }
  const double hlim = w.env.hmin / 2;  // the setting itself: 0 lets every unit be split
  if (bgh.imax_carte != 1) {
    TQ_RAISE(w, TQ_DATA, "welldef: anisotropic metrics %d\n", bgh.imax_carte);
    return;
  }
  const int step = edge_step(w, new_c.element);
  if (w.status) return;
  for (int pass = 1; pass <= w.env.welldef; ++pass) {
    if (w.env.verb >= 50) tqs_log(w, "\nwelldef: %d/%d\n", pass, w.env.welldef);
    w.tqs_glo.j_stack = 0;
    scan(w, new_c, step, hlim);
    if (w.status) return;
    if (w.tqs_glo.j_stack == 0) return;
    subdivide(w, smo, step, new_c, new_h);
    if (w.status) return;
  }
}

void welldef_renum(tqw& w, mc_data& new_c, h_data& new_h) {
  const int n = new_c.np;
  const int nfix = new_c.nimposes + new_c.nextremites;
  long long k = nfix;
  for (int is = 1; is <= new_c.nsplines; ++is)
    if (new_c.splines[is].count > 2) k += new_c.splines[is].count - 2;
  if (k != n) {
    // count first: a mismatch must not write past the table
    TQ_RAISE(w, TQ_DATA, "number of points %lld != %d\n", k, n);
    return;
  }
  std::vector<int> renum;
  if (!TQ_ALLOC(w, renum, n + 1LL, "renum")) return;
  for (int i = 1; i <= nfix; ++i) renum[i] = i;
  int next = nfix;
  for (int is = 1; is <= new_c.nsplines; ++is) {
    mc_spline& sp = new_c.splines[is];
    for (int p = 2; p <= sp.count - 1; ++p) {
      renum[++next] = sp.points[p];
      sp.points[p] = next;
    }
  }
  std::vector<double> coor, carte;
  if (!TQ_ALLOC(w, coor, 2LL * n, "coor")) return;
  if (!TQ_ALLOC(w, carte, n + 1LL, "carte")) return;
  for (int i = 1; i <= n; ++i) {
    const int old = renum[i];
    coor[2 * (i - 1)] = new_c.coor[2 * (old - 1)];
    coor[2 * (i - 1) + 1] = new_c.coor[2 * (old - 1) + 1];
    carte[i] = new_h.carte[old];
  }
  new_c.coor.swap(coor);
  new_h.carte.swap(carte);
}
