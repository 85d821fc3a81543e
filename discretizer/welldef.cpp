// Well-definedness: crossing units are subdivided until no pair cuts (or
// the passes run out), then the nodes are renumbered along the curves.
#include <algorithm>
#include <cmath>

#include "curve_runs.h"
#include "invariants.h"
#include "operations.h"
#include "repairs.h"
#include "testing/welldef_scans.h"

namespace {
constexpr const char* kModule = "tqmc_m";
constexpr int kSite = 50000;

long long edge_key(int a, int b) {
  const long long lo = a < b ? a : b, hi = a < b ? b : a;
  return lo << 32 | hi;
}

// Halves every sub-edge of each stacked unit. The new nodes are numbered
// in stack order; each curve is rebuilt once, with all its stacked units.
void subdivide(tqw& w, const mc_data& smo, int step, mc_data& c, h_data& h) {
  tqs_glo_t& glo = w.tqs_glo;
  const int n = c.np;
  const int stacked = glo.j_stack;
  // the entries hold the curves and positions found by the scan, before
  // any insertion
  const auto entry = [&](int e) { return stack_entry<stack_edge>(glo, e); };
  for (int e = 1; e <= stacked; ++e) {
    const stack_edge en = entry(e);
    const int cv = en.curve, j = en.position, P = en.P, Q = en.Q;
    if (w.env.verb >= kVerbCurves) tqs_log(w, "subdivide edge %d %d\n", P, Q);
    const bool found = cv >= 1 && cv <= c.nsplines && j >= 1 && j + step <= c.splines[cv].count &&
                       c.splines[cv].points[j] == P && c.splines[cv].points[j + step] == Q;
    if (!found) {
      TQ_RAISE(w, TQ_DATA, "welldef: edge not found %d %d\n", P, Q);
      return;
    }
  }
  if (!grow_node_arrays(w, c, h, n + static_cast<long long>(step) * stacked)) return;
  std::vector<int> order(stacked);  // entries by curve, then position
  for (int e = 1; e <= stacked; ++e) order[e - 1] = e;
  std::sort(order.begin(), order.end(), [&](int x, int y) {
    const stack_edge a = entry(x), b = entry(y);
    return a.curve != b.curve ? a.curve < b.curve : a.position < b.position;
  });
  std::vector<int> points;
  std::vector<double> abscisses;
  const int size_law = w.env.metric_interpol;
  for (size_t o = 0; o < order.size();) {
    const int cv = entry(order[o]).curve;
    size_t end = o;
    while (end < order.size() && entry(order[end]).curve == cv) ++end;
    mc_spline& sp = c.splines[cv];
    const int m = sp.count;
    const long long grown = m + static_cast<long long>(step) * static_cast<long long>(end - o);
    if (!TQ_ALLOC(w, points, grown + 1, "points")) return;
    if (!TQ_ALLOC(w, abscisses, grown + 1, "abscisses")) return;
    int t = 1;
    points[1] = sp.points[1];
    abscisses[1] = sp.abscisses[1];
    for (int k = 2; k <= m; ++k) {
      // the sub-edge k-1 .. k, halved when it lies in the next stacked unit
      if (o < end && k - 1 >= entry(order[o]).position) {
        const int e = order[o], j = entry(e).position, i = k - j;
        const int before = sp.points[k - 1], after = sp.points[k];
        const int node = n + step * (e - 1) + i;
        const double s = (sp.abscisses[k - 1] + sp.abscisses[k]) / 2;
        eval_s(smo, cv, s, &c.coor[2 * (node - 1)]);
        h.size(node) = calcul_h(size_law, h.size(before), h.size(after), 0.5);
        points[++t] = node;
        abscisses[t] = s;
        if (i == step) ++o;
      }
      points[++t] = sp.points[k];
      abscisses[t] = sp.abscisses[k];
    }
    TQ_ASSERT(o == end);  // every unit stacked on the curve was halved
    sp.points.swap(points);
    sp.abscisses.swap(abscisses);
    sp.count = t;
  }
  count_added_nodes(c, h, step * stacked);
}
}  // namespace

bool grow_node_arrays(tqw& w, mc_data& c, h_data& h, long long n2) {
  if (!TQ_GROW(w, c.coor, 2 * n2, "coor")) return false;
  if (!TQ_GROW(w, h.carte, n2 + 1, "carte")) return false;
  h.carte[0] = 0;
  return true;
}

void count_added_nodes(mc_data& c, h_data& h, int added) {
  c.np += added;
  c.ninterior += added;
  h.imax_carte = 1;
  h.np = c.np;
}

bool units_cut(const tqw& w, const mc_data& c, int c1, int j, int c2, int k, int step) {
  const mc_spline& a = c.splines[c1];
  const mc_spline& b = c.splines[c2];
  bool cut = AreteCoupe(w, node_xy(c, a.points[j]), node_xy(c, a.points[j + step]),
                        node_xy(c, b.points[k]), node_xy(c, b.points[k + step])) != 0;
  // With several sub-edges every pair is tested, even after a cut is found:
  // the predicate logs each pair it sees at high verbosity.
  if (step >= 2) {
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
  if (w.env.verb >= kVerbCurves) tqs_log(w, "edge %d %d intersects edge %d %d\n", P, Q, R, S);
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
  std::vector<curve_run> runs;
  std::vector<grid_box> boxes;
  box_grid grid;
  index_runs(c, step, 0, runs, boxes, grid);
  std::vector<std::pair<int, int>> cutting;  // scan indices of the units
  // the units at s of run A and t of run B, A's unit first in the scan
  const auto test = [&](const curve_run& A, int s, const curve_run& B, int t) {
    const int j = A.first + s * step, k = B.first + t * step;
    // the next unit on the same curve shares a node and is never tested
    if (A.curve == B.curve && k == j + step) return;
    const mc_spline& su = c.splines[A.curve];
    const mc_spline& sv = c.splines[B.curve];
    const int P = su.points[j], Q = su.points[j + step];
    const int R = sv.points[k], S = sv.points[k + step];
    if (R == P || R == Q || S == P || S == Q) return;
    if (units_cut(w, c, A.curve, j, B.curve, k, step))
      cutting.emplace_back(A.index + s, B.index + t);
  };
  unit_pairs(c, step, 0, runs, boxes, grid, test);
  // in the order of the scan over every pair: what is stacked, and which
  // unit a pair chooses, depend on it
  std::sort(cutting.begin(), cutting.end());
  for (const std::pair<int, int>& p : cutting) {
    const curve_run& A = run_holding(runs, p.first);
    const curve_run& B = run_holding(runs, p.second);
    const int c1 = A.curve, j = A.first + (p.first - A.index) * step;
    const int c2 = B.curve, k = B.first + (p.second - B.index) * step;
    stack_longer_unit(w, c, c1, j, c2, k, step, hlim);
    if (w.status) return;
  }
}

void EmpilerArete4(tqw& w, int curve, int position, int P, int Q) {
  tqs_glo_t& glo = w.tqs_glo;
  if (glo.j_stack == 0) glo.stacked.clear();  // a new pass starts an empty stack
  // each edge once per pass, with the curve and position of the pair that
  // found it first
  if (!glo.stacked.insert(edge_key(P, Q)).second) return;
  if (++glo.j_stack > glo.jmax_stack || !stack_has_room<stack_edge>(glo, glo.j_stack)) {
    TQ_RAISE(w, TQ_MEMORY, "stack overflow (too many edges) %d\n", glo.jmax_stack);
    return;
  }
  put_stack_entry(glo, glo.j_stack, stack_edge{curve, position, P, Q});
}

void welldef(tqw& w, const mc_data& smo, const h_data& bgh, mc_data& new_c, h_data& new_h) {
  welldef_scanning(w, smo, bgh, new_c, new_h, stack_cutting_units);
}

void welldef_scanning(tqw& w, const mc_data& smo, const h_data& bgh, mc_data& new_c, h_data& new_h,
                      crossing_scan scan) {
  if (w.env.verb >= kVerbPhases) tqs_log(w, "\nwelldef\n");
  if (w.env.hmin < 0) {
    TQ_RAISE(w, TQ_DATA, "welldef: hmin %g\n", w.env.hmin);
    return;
  }
  const double hlim = w.env.hmin / 2;  // the setting itself: 0 lets every unit be split
  if (!bgh.isotropic()) {
    TQ_RAISE(w, TQ_DATA, "welldef: anisotropic metrics %d\n", bgh.imax_carte);
    return;
  }
  const int step = new_c.kind->step;
  for (int pass = 1; pass <= w.env.welldef; ++pass) {
    if (w.env.verb >= kVerbCurves) tqs_log(w, "\nwelldef: %d/%d\n", pass, w.env.welldef);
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
  // New node i is old node renum[i]. Going down from the last node, a node
  // taken from a lower or equal number is read before anything overwrites
  // it; the few taken from higher numbers (the added nodes, mostly) are set
  // aside first. So the arrays are rewritten in place.
  struct aside {
    int i;
    double x, y, size;
  };
  std::vector<aside> set_aside;
  for (int i = nfix + 1; i <= n; ++i) {
    const int old = renum[i];
    if (old < 1 || old > n) {
      TQ_RAISE(w, TQ_DATA, "welldef_renum: node %d out of range 1..%d\n", old, n);
      return;
    }
    if (old > i)
      set_aside.push_back(
          {i, new_c.coor[2 * (old - 1)], new_c.coor[2 * (old - 1) + 1], new_h.size(old)});
  }
  double* coor = new_c.coor.data();
  for (int i = n; i > nfix; --i) {
    const int old = renum[i];
    if (old > i) {
      // the set-aside nodes come in reverse
      TQ_ASSERT(!set_aside.empty() && set_aside.back().i == i);
      const aside& a = set_aside.back();
      coor[2 * (i - 1)] = a.x;
      coor[2 * (i - 1) + 1] = a.y;
      new_h.size(i) = a.size;
      set_aside.pop_back();
    } else if (old < i) {
      coor[2 * (i - 1)] = coor[2 * (old - 1)];
      coor[2 * (i - 1) + 1] = coor[2 * (old - 1) + 1];
      new_h.size(i) = new_h.size(old);
    }
  }
}
