// The plain forms are written from the rules of the repairs, apart from the
// library's own pieces (they share only the predicates, the edge stack and
// the log), so that comparing them with the indexed scans checks both the
// indexing and the pair tests.
#include "brute_force.h"

#include <cmath>

#include "operations.h"

namespace {
const double* at(const mc_data& c, int node) { return &c.coor[2 * (node - 1)]; }

// Chords first, then with several sub-edges every pair of sub-edges; every
// test is made (the predicate logs what it sees).
bool plain_units_cut(const tqw& w, const mc_data& c, const mc_spline& a, int j, const mc_spline& b,
                     int k, int step) {
  int cuts = AreteCoupe(w, at(c, a.points[j]), at(c, a.points[j + step]), at(c, b.points[k]),
                        at(c, b.points[k + step]));
  if (step > 1) {
    for (int p = j; p < j + step; ++p)
      for (int q = k; q < k + step; ++q)
        cuts += AreteCoupe(w, at(c, a.points[p]), at(c, a.points[p + 1]), at(c, b.points[q]),
                           at(c, b.points[q + 1]));
  }
  return cuts > 0;
}

// The unit whose first sub-edge is longer goes on the stack (the second at
// equal lengths), unless it is no longer than hlim.
void plain_stack_longer(tqw& w, const mc_spline& a, int c1, int j, const mc_spline& b, int c2,
                        int k, int step, double hlim) {
  const int P = a.points[j], Q = a.points[j + step], R = b.points[k], S = b.points[k + step];
  if (w.env.verb >= 50) tqs_log(w, "edge %d %d intersects edge %d %d\n", P, Q, R, S);
  const double first = a.abscisses[j + 1] - a.abscisses[j];
  const double second = b.abscisses[k + 1] - b.abscisses[k];
  const bool take_second = !(first > second);
  const double length = take_second ? second : first;
  if (length <= hlim) {
    if (take_second)
      tqs_log(w, "minimum size has been reached for edge RS %d %d\n", R, S);
    else
      tqs_log(w, "minimum size has been reached for edge PQ %d %d\n", P, Q);
    return;
  }
  if (take_second)
    EmpilerArete4(w, c2, k, R, S);
  else
    EmpilerArete4(w, c1, j, P, Q);
}

bool crossing_at(const tqw& w, const mc_data& c, int N) {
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
          if (AreteCoupe(w, at(c, E), at(c, F), at(c, G), at(c, H))) return true;
        }
      }
    }
  }
  return false;
}

// Node N, saved at X, goes to its foot on the line A-B shifted by delta to
// the left of A-B, else to the right, whichever makes no crossing first;
// otherwise it goes back to X.
bool plain_move_off(const tqw& w, mc_data& c, int N, const double X[2], int A, int B,
                    double delta) {
  if (w.env.verb >= 50)
    tqs_log(w, "welldefhausdorff: point %d is very close to edge %d %d\n", N, A, B);
  const double ax = at(c, A)[0], ay = at(c, A)[1];
  double ux = at(c, B)[0] - ax, uy = at(c, B)[1] - ay;
  const double length = std::sqrt(ux * ux + uy * uy);
  if (length > 0) {
    ux /= length;
    uy /= length;
  } else {
    ux = uy = 0;
  }
  const double foot = (X[0] - ax) * ux + (X[1] - ay) * uy;
  double* x = &c.coor[2 * (N - 1)];
  for (int side = 1; side >= -1; side -= 2) {
    x[0] = ax + foot * ux + side * delta * -uy;
    x[1] = ay + foot * uy + side * delta * ux;
    if (crossing_at(w, c, N)) continue;
    if (w.env.verb >= 50) tqs_log(w, "              ==> point %d moved (direction %d)\n", N, side);
    return true;
  }
  if (w.env.verb >= 50) tqs_log(w, "              ==> point %d NOT moved (continuing anyway)\n", N);
  x[0] = X[0];
  x[1] = X[1];
  return false;
}
}  // namespace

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
          if (!plain_units_cut(w, c, a, j, b, k, step)) continue;
          plain_stack_longer(w, a, c1, j, b, c2, k, step, hlim);
          if (w.status) return;
        }
      }
    }
  }
}

void brute_force_closeness(const tqw& w, mc_data& c) {
  if (w.env.verb >= 20) tqs_log(w, "\nwelldefhausdorff\n");
  const double side = std::fmax(c.xmax - c.xmin, c.ymax - c.ymin);
  const double delta = 2.980232327587376e-7 * side;
  for (int N = 1; N <= c.np; ++N) {
    const double X[2] = {at(c, N)[0], at(c, N)[1]};
    for (int is = 1; is <= c.nsplines; ++is) {
      const mc_spline& sp = c.splines[is];
      for (int k = 1; k <= sp.count - 1; ++k) {
        const int A = sp.points[k], B = sp.points[k + 1];
        if (A == N || B == N) continue;
        double t, d2;
        PointEdge2d(X, at(c, A), at(c, B), &t, &d2);
        if (d2 >= delta * delta) continue;
        if (plain_move_off(w, c, N, X, A, B, delta)) break;
      }
    }
  }
}

void plain_chercher_point(const data_rec& p, const char* name, int* hint) {
  const int start = *hint >= 0 && *hint <= p.np ? *hint : 0;
  for (int i = start + 1; i <= p.np; ++i) {
    if (p.ids[i].name == name) {
      *hint = i;
      return;
    }
  }
  for (int i = 1; i <= start; ++i) {
    if (p.ids[i].name == name) {
      *hint = i;
      return;
    }
  }
  *hint = 0;
}

int plain_chercher_spline(const data_rec& p, const char* name) {
  for (int s = 1; s <= p.nsplines; ++s)
    if (p.splines[s].id == name) return s;
  return 0;
}
