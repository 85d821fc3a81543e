#include "brute_force.h"

void brute_force_crossings(tqw& w, const mc_data& c, int step, double hlim) {
  for (int c1 = 1; c1 <= c.nsplines; ++c1) {
    const mc_spline& a = c.splines[c1];
    for (int j = 1; j <= a.count - step; j += step) {
      const int P = a.points[j], Q = a.points[j + step];
      for (int c2 = c1; c2 <= c.nsplines; ++c2) {
        const mc_spline& b = c.splines[c2];
        for (int k = c2 == c1 ? j + 2 * step : 1; k <= b.count - step; k += step) {
          const int R = b.points[k], S = b.points[k + step];
          if (R == P || R == Q || S == P || S == Q) continue;
          if (!units_cut(w, c, c1, j, c2, k, step)) continue;
          stack_longer_unit(w, c, c1, j, c2, k, step, hlim);
          if (w.status) return;
        }
      }
    }
  }
}

namespace {
bool crossing_at(tqw& w, const mc_data& c, int N) {
  for (int c1 = 1; c1 <= c.nsplines; ++c1) {
    const mc_spline& a = c.splines[c1];
    for (int k1 = 1; k1 <= a.count - 1; ++k1) {
      const int E = a.points[k1], F = a.points[k1 + 1];
      if (E != N && F != N) continue;
      for (int c2 = 1; c2 <= c.nsplines; ++c2) {
        const mc_spline& b = c.splines[c2];
        for (int k2 = 1; k2 <= b.count - 1; ++k2) {
          const int G = b.points[k2], H = b.points[k2 + 1];
          if (G == E || G == F || H == E || H == F) continue;
          if (AreteCoupe(w, node_xy(c, E), node_xy(c, F), node_xy(c, G), node_xy(c, H))) return true;
        }
      }
    }
  }
  return false;
}
}  // namespace

void brute_force_closeness(tqw& w, mc_data& c) {
  if (w.env.verb >= 20) tqs_log(w, "\nwelldefhausdorff\n");
  const double delta = closeness_tolerance(c);
  auto crossing = [&](int N) { return crossing_at(w, c, N); };
  for (int N = 1; N <= c.np; ++N) {
    const double X[2] = {node_xy(c, N)[0], node_xy(c, N)[1]};
    for (int is = 1; is <= c.nsplines; ++is) {
      const mc_spline& sp = c.splines[is];
      for (int k = 1; k <= sp.count - 1; ++k) {
        const int A = sp.points[k], B = sp.points[k + 1];
        if (A == N || B == N) continue;
        double t, d2;
        PointEdge2d(X, node_xy(c, A), node_xy(c, B), &t, &d2);
        if (d2 >= delta * delta) continue;
        if (move_off_edge(w, c, N, X, A, B, crossing)) break;
      }
    }
  }
}
