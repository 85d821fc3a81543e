// Size-map gradation: the growth of the size along an edge is limited to the
// factor G per unit of length measured in the size field. One implementation
// serves both dialects: a row of settings (below) holds each variant, and
// tqg's dialect takes the older one.
#include <cmath>

#include "context.h"
#include "gradation.h"
#include "verbosity.h"

namespace {
constexpr const char* kModule = "tqshare";
constexpr int kSite = 90000;

struct variant {
  double floor;           // a smaller gradation is raised to this
  bool off_above_9e29;    // a gradation above 9e29 switches the correction off
  bool tests_iterations;  // gradation_iterations 0 switches it off
  bool bounds_factor;     // one pass changes a size by at most the factor G
  int max_passes;         // 0: no limit
  double stop;            // the loop ends when the worst edge is within this of the goal
  bool old_logs;          // the older variant's log lines
};

const variant& variant_of(const tqw& w) {
  static const variant kCurrent = {1.01, false, true, true, 500, 0.001, false};
  static const variant kOlder = {1.1, true, false, false, 0, 1e-06, true};
  return tqs_dialect_rules(w.dialect).older_gradation ? kOlder : kCurrent;
}

// Every stored edge names nodes 1..n, so the sizes can be indexed.
bool edges_within(tqw& w, int n, const char* who) {
  const tqs_glo_t& glo = w.tqs_glo;
  for (int e = 1; e <= glo.stock_count; ++e) {
    const int lo = glo.stock_edges[3 * e + 1], hi = glo.stock_edges[3 * e + 2];
    if (lo < 1 || hi > n) {
      TQ_RAISE(w, TQ_DATA, "%s: edge %d joins nodes %d and %d, outside 1..%d\n", who, e, lo, hi, n);
      return false;
    }
  }
  return true;
}
}  // namespace

void stock_reset(tqw& w, int nodes, int max_edges) {
  tqs_glo_t& glo = w.tqs_glo;
  glo.stock_count = 0;
  glo.stock_max = 0;
  glo.stock_nodes = 0;
  if (!TQ_ALLOC(w, glo.stock_head, nodes + 1LL, "tqw->tqs_glo.stock_head")) return;
  if (!TQ_ALLOC(w, glo.stock_edges, 3 * (max_edges + 1LL), "tqw->tqs_glo.stock_edges")) return;
  glo.stock_nodes = nodes;
  glo.stock_max = max_edges;
}

void stock_a(tqw& w, int a, int b) {
  tqs_glo_t& glo = w.tqs_glo;
  const int lo = a < b ? a : b, hi = a < b ? b : a;
  if (lo < 1 || hi > glo.stock_nodes ||
      glo.stock_head.size() < static_cast<size_t>(glo.stock_nodes) + 1) {
    TQ_RAISE(w, TQ_DATA, "stock_a: edge %d %d outside the nodes 1..%d of the store\n", a, b,
             glo.stock_nodes);
    return;
  }
  for (int e = glo.stock_head[lo]; e != 0; e = glo.stock_edges[3 * e])
    if (glo.stock_edges[3 * e + 2] == hi) return;
  ++glo.stock_count;
  if (glo.stock_count > glo.stock_max ||
      glo.stock_edges.size() < 3 * (static_cast<size_t>(glo.stock_count) + 1)) {
    TQ_RAISE(w, TQ_MEMORY, "stock_a: stack overflow: %d\n", glo.stock_max);
    return;
  }
  int* entry = &glo.stock_edges[3 * glo.stock_count];
  entry[0] = glo.stock_head[lo];  // new edges go to the front of their list
  entry[1] = lo;
  entry[2] = hi;
  glo.stock_head[lo] = glo.stock_count;
}

namespace {
// gradate_print with the factor G.
void print_gradation(tqw& w, double G, const double* L, int n) {
  const variant& v = variant_of(w);
  const tqs_glo_t& glo = w.tqs_glo;
  tqs_log(w, "\n##### gradate_print: print the intrinsic gradation of the input mesh\n");
  tqs_log(w, "number of points   %d\n", n);
  tqs_log(w, "number of edges    %d\n", glo.stock_count);
  tqs_log(w, "required gradation %g\n", G);
  if (n < 1) return;
  if (v.tests_iterations && w.surface.gradation_iterations == 0) return;
  if (v.off_above_9e29 && G > 9e29) return;
  if (!edges_within(w, n, "gradate_print")) return;
  std::vector<double> tmin, tmax;
  if (!TQ_ALLOC(w, tmin, n + 1LL, "tmin")) return;
  if (!TQ_ALLOC(w, tmax, n + 1LL, "tmax")) return;
  for (int i = 1; i <= n; ++i) {
    tmin[i] = 1e38;
    tmax[i] = -1e38;
  }
  for (int e = 1; e <= glo.stock_count; ++e) {
    for (int k = 1; k <= 2; ++k) {
      const int i = glo.stock_edges[3 * e + k];
      if (L[e] < tmin[i]) tmin[i] = L[e];
      if (L[e] > tmax[i]) tmax[i] = L[e];
    }
  }
  int count = 0, worst_node = 0, bins[11] = {0};
  double worst = 1e38;
  for (int i = 1; i <= n; ++i) {
    if (tmin[i] == 1e38) {
      tqs_log(w, "warning: unused point %d\n", i);
    } else if (tmin[i] <= 0) {
      tqs_log(w, "warning: wrong size %d %g\n", i, tmin[i]);
    } else {
      const double q = tmin[i] / tmax[i];
      if (q < 1 / G) ++count;
      if (q < worst) {
        worst = q;
        worst_node = i;
      }
      int k = 1;
      while (k <= 9 && !(0.1 * k >= q)) ++k;
      ++bins[k];
    }
  }
  tqs_log(w, "number of points where gradation > required gradation: %d\n", count);
  tqs_log(w, "maximum gradation %g at point %d\n", 1 / worst, worst_node);
  tqs_log(w, "\n");
  for (int k = 1; k <= 10; ++k) {
    const int c = bins[k];
    tqs_log(w, "%3.1f < 1/grad <= %3.1f | grad >= %6.3f | %8d %5.3f ", 0.1 * (k - 1), 0.1 * k,
            1 / (0.1 * k), c, static_cast<double>(c) / n);
    const int stars = static_cast<int>(std::floor(50.0 * c / n + 0.5));
    for (int s = 0; s < stars; ++s) tqs_log(w, "*");
    tqs_log(w, "\n");
  }
}

}  // namespace

void gradate_print(tqw& w, const double* L, int n) { print_gradation(w, w.env.gradation, L, n); }

double gradate_generic(tqw& w, double* h, int* flags, int n, const double* L) {
  const variant& v = variant_of(w);
  const tqs_glo_t& glo = w.tqs_glo;
  const double G = w.env.gradation < v.floor ? v.floor : w.env.gradation;
  if (v.off_above_9e29 && G > 9e29) return G;
  if (!v.old_logs && w.env.verb >= kVerbFiles) tqs_log(w, "gradate_generic: gradation %g\n", G);
  if (v.tests_iterations && w.surface.gradation_iterations == 0) return G;
  const double goal = std::log(G);
  if (!edges_within(w, n, "gradate_generic")) return G;
  if (w.env.verb >= kVerbDetails) {
    print_gradation(w, G, L, n);
    if (w.status) return G;
    tqs_log(w, "\n##### gradate_generic: modify the size map to improve the gradation\n\n");
  }
  std::vector<double> tlogshock, teta;
  if (!TQ_ALLOC(w, tlogshock, n + 1LL, "tlogshock")) return G;
  if (!TQ_ALLOC(w, teta, n + 1LL, "teta")) return G;
  if (v.old_logs && w.env.verb >= kVerbFiles) tqs_log(w, "\ngradate_generic\n");

  int pass = 1;
  for (; v.max_passes == 0 || pass <= v.max_passes; ++pass) {
    for (int i = 1; i <= n; ++i) tlogshock[i] = 0;
    double cur = 0;
    for (int e = 1; e <= glo.stock_count; ++e) {
      const int lo = glo.stock_edges[3 * e + 1], hi = glo.stock_edges[3 * e + 2];
      if (!(h[lo] > 0 && h[hi] > 0)) continue;  // a node without a size switches its edges off
      const int s = h[lo] <= h[hi] ? lo : hi, b = s == lo ? hi : lo;
      const double hs = h[s], hb = h[b];
      const double r = hb / hs;
      if (!(r >= 1.000001 && std::log(r) > 0 && L[e] > 0)) continue;
      // the length of the edge in a size growing geometrically from hs to hb
      const double m = (r - 1) / hb / std::log(r) * L[e];
      if (!(m > 0)) continue;
      const double g = std::log(r) / m;
      if (!(g > goal)) continue;
      double f = m <= 1 ? std::pow(G, m) * hs / hb : std::pow(G * std::exp(-g), m);
      if (1 / r > f) f = 1 / r;
      if (v.bounds_factor && 1 / G > f) f = 1 / G;
      if (flags == nullptr || flags[b] == 0) {
        if (g > tlogshock[b]) {
          tlogshock[b] = g;
          teta[b] = f;
          if (g > cur) cur = g;
        }
      } else if (flags[s] != 1 && g > tlogshock[s]) {
        // b may not be lowered: raise s
        tlogshock[s] = g;
        teta[s] = 1 / f;
        flags[s] = 2;
        if (g > cur) cur = g;
      }
    }
    if (v.old_logs) {
      if (w.env.verb >= kVerbDetails) {
        if (cur != 0)
          tqs_log(w, "Goal %g = exp(%g) | Current = exp(%g)\n", G, goal, cur);
        else
          tqs_log(w, "Goal %g = exp(%g) | Current < Goal\n", G, goal);
      }
    } else if (w.env.verb >= kVerbPhases && cur != 0) {
      tqs_log(w, "%d | goal %g = exp(%g) | current = exp(%g)\n", pass, G, goal, cur);
    }
    if (cur - goal < v.stop) break;
    for (int i = 1; i <= n; ++i)
      if (tlogshock[i] > goal) h[i] *= teta[i];
  }
  if (!v.old_logs && w.env.verb >= kVerbFiles)
    tqs_log(w, "%d | goal %g = exp(%g) | end of loop\n", pass, G, goal);
  return G;
}
