// Closeness check: a node closer than a tiny distance to a foreign edge is
// pushed off that edge's line, on a side that creates no crossing.
#include <cmath>

#include "tqmc.h"

namespace {
double* node_xy(mc_data& c, int node) { return &c.coor[2 * (node - 1)]; }

// Whether an edge at node N cuts an edge that shares no node with it.
bool crossing_at(tqw& w, mc_data& c, int N) {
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
          if (AreteCoupe(w, node_xy(c, E), node_xy(c, F), node_xy(c, G), node_xy(c, H)))
            return true;
        }
      }
    }
  }
  return false;
}
}  // namespace

void welldefhausdorff(tqw& w, mc_data& c) {
  if (w.env.verb >= 20) tqs_log(w, "\nwelldefhausdorff\n");
  const double dx = c.xmax - c.xmin, dy = c.ymax - c.ymin;
  const double delta = 2.980232327587376e-7 * (dx > dy ? dx : dy);
  for (int N = 1; N <= c.np; ++N) {
    const double X[2] = {node_xy(c, N)[0], node_xy(c, N)[1]};
    for (int is = 1; is <= c.nsplines; ++is) {
      const mc_spline& sp = c.splines[is];
      for (int k = 1; k <= sp.count - 1; ++k) {
        const int A = sp.points[k], B = sp.points[k + 1];
        if (A == N || B == N) continue;
        const double* a = node_xy(c, A);
        const double* b = node_xy(c, B);
        double t, d2;
        PointEdge2d(X, a, b, &t, &d2);
        if (d2 >= delta * delta) continue;
        if (w.env.verb >= 50)
          tqs_log(w, "welldefhausdorff: point %d is very close to edge %d %d\n", N, A, B);
        double u[2] = {b[0] - a[0], b[1] - a[1]};
        normalize2d(u);
        const double s = (X[0] - a[0]) * u[0] + (X[1] - a[1]) * u[1];
        bool moved = false;
        for (int dir : {1, -1}) {
          double* x = node_xy(c, N);
          x[0] = a[0] + s * u[0] + dir * delta * -u[1];
          x[1] = a[1] + s * u[1] + dir * delta * u[0];
          if (crossing_at(w, c, N)) continue;
          if (w.env.verb >= 50)
            tqs_log(w, "              ==> point %d moved (direction %d)\n", N, dir);
          moved = true;
          break;
        }
        if (moved) break;  // the rest of this curve is not examined for N
        if (w.env.verb >= 50)
          tqs_log(w, "              ==> point %d NOT moved (continuing anyway)\n", N);
        node_xy(c, N)[0] = X[0];
        node_xy(c, N)[1] = X[1];
      }
    }
  }
}
