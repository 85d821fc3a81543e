// Closeness check: a node closer than a tiny distance to a foreign edge is
// pushed off that edge's line, on a side that creates no crossing. A grid of
// edge boxes finds the close edges and the possible crossings; the nodes and
// the edges of each node are still taken in the order of the curves.
#include <algorithm>
#include <cmath>

#include "box_grid.h"
#include "tqmc.h"

namespace {
inline double tq_min(double a, double b) { return b < a ? b : a; }
inline double tq_max(double a, double b) { return b > a ? b : a; }
struct edge {
  int curve;
  int A, B;  // node numbers
};

// Every edge of every curve in curve order, with boxes wide enough for the
// moves of the check (at most 2 delta each) and the cut test's tolerance.
void index_edges(mc_data& c, double delta, std::vector<edge>& edges, box_grid& grid,
                 std::vector<grid_box>& boxes) {
  edges.reserve(static_cast<size_t>(c.ninterior) + c.nsplines);
  boxes.reserve(edges.capacity());
  for (int is = 1; is <= c.nsplines; ++is) {
    const mc_spline& sp = c.splines[is];
    for (int k = 1; k <= sp.count - 1; ++k) {
      const int A = sp.points[k], B = sp.points[k + 1];
      const double* a = node_xy(c, A);
      const double* b = node_xy(c, B);
      const double x0 = tq_min(a[0], b[0]), x1 = tq_max(a[0], b[0]);
      const double y0 = tq_min(a[1], b[1]), y1 = tq_max(a[1], b[1]);
      const double size = tq_max(x1 - x0, y1 - y0);
      const double magnitude = tq_max(tq_max(std::fabs(x0), std::fabs(x1)),
                                         tq_max(std::fabs(y0), std::fabs(y1)));
      const double pad = 6 * delta + 2e-6 * size + 1e-14 * magnitude;
      edges.push_back({is, A, B});
      boxes.push_back({x0 - pad, y0 - pad, x1 + pad, y1 + pad});
    }
  }
  grid_build(grid, boxes);
}

// Sorted, without repeats: the edges listed in the cells that q covers.
void candidates(const box_grid& grid, const grid_box& q, std::vector<int>& out) {
  out.clear();
  grid_query(grid, q, [&](int e) { out.push_back(e); });
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}
}  // namespace

double closeness_tolerance(const mc_data& c) {
  const double dx = c.xmax - c.xmin, dy = c.ymax - c.ymin;
  return 2.980232327587376e-7 * (dx > dy ? dx : dy);
}

bool move_off_edge(tqw& w, mc_data& c, int N, const double X[2], int A, int B,
                   const std::function<bool(int)>& crossing) {
  if (w.env.verb >= 50)
    tqs_log(w, "welldefhausdorff: point %d is very close to edge %d %d\n", N, A, B);
  const double delta = closeness_tolerance(c);
  const double* a = node_xy(c, A);
  const double* b = node_xy(c, B);
  double u[2] = {b[0] - a[0], b[1] - a[1]};
  normalize2d(u);
  const double s = (X[0] - a[0]) * u[0] + (X[1] - a[1]) * u[1];
  for (int dir : {1, -1}) {
    double* x = node_xy(c, N);
    x[0] = a[0] + s * u[0] + dir * delta * -u[1];
    x[1] = a[1] + s * u[1] + dir * delta * u[0];
    if (crossing(N)) continue;
    if (w.env.verb >= 50) tqs_log(w, "              ==> point %d moved (direction %d)\n", N, dir);
    return true;
  }
  if (w.env.verb >= 50)
    tqs_log(w, "              ==> point %d NOT moved (continuing anyway)\n", N);
  node_xy(c, N)[0] = X[0];
  node_xy(c, N)[1] = X[1];
  return false;
}

void welldefhausdorff(tqw& w, mc_data& c) {
  if (w.env.verb >= 20) tqs_log(w, "\nwelldefhausdorff\n");
  const double delta = closeness_tolerance(c);
  if (!(delta > 0)) return;  // no distance is below 0: nothing moves
  std::vector<edge> edges;
  std::vector<grid_box> boxes;
  box_grid grid;
  index_edges(c, delta, edges, grid, boxes);
  // the edges that end at each node, in curve order: at[first[N] .. first[N+1])
  std::vector<int> first(static_cast<size_t>(c.np) + 2, 0), at;
  for (const edge& e : edges) {
    ++first[e.A + 1];
    if (e.B != e.A) ++first[e.B + 1];
  }
  for (int N = 1; N <= c.np; ++N) first[N + 1] += first[N];
  at.resize(static_cast<size_t>(first[c.np + 1]));
  {
    std::vector<int> fill(first.begin(), first.end() - 1);
    for (int e = 0; e < static_cast<int>(edges.size()); ++e) {
      at[fill[edges[e].A]++] = e;
      if (edges[e].B != edges[e].A) at[fill[edges[e].B]++] = e;
    }
  }

  std::vector<int> others;
  // whether an edge at N cuts an edge that shares no node with it
  auto crossing = [&](int N) {
    for (int i = first[N]; i < first[N + 1]; ++i) {
      const int E = edges[at[i]].A, F = edges[at[i]].B;
      const double* p = node_xy(c, E);
      const double* q = node_xy(c, F);
      const grid_box box = {tq_min(p[0], q[0]), tq_min(p[1], q[1]), tq_max(p[0], q[0]),
                            tq_max(p[1], q[1])};
      candidates(grid, box, others);
      for (int o : others) {
        const int G = edges[o].A, H = edges[o].B;
        if (G == E || G == F || H == E || H == F) continue;
        if (AreteCoupe(w, p, q, node_xy(c, G), node_xy(c, H))) return true;
      }
    }
    return false;
  };

  std::vector<int> close;
  for (int N = 1; N <= c.np; ++N) {
    const double X[2] = {node_xy(c, N)[0], node_xy(c, N)[1]};
    // the foreign edges within delta of X; the others do not depend on
    // anything N does, so they can be found before any move
    close.clear();
    grid_query(grid, {X[0], X[1], X[0], X[1]}, [&](int e) {
      const edge& ed = edges[e];
      if (ed.A == N || ed.B == N) return;
      const grid_box& b = boxes[e];
      if (X[0] < b.x0 || X[0] > b.x1 || X[1] < b.y0 || X[1] > b.y1) return;
      double t, d2;
      PointEdge2d(X, node_xy(c, ed.A), node_xy(c, ed.B), &t, &d2);
      if (d2 < delta * delta) close.push_back(e);
    });
    if (close.empty()) continue;
    std::sort(close.begin(), close.end());
    close.erase(std::unique(close.begin(), close.end()), close.end());
    int done_curve = 0;  // a move on a curve ends the examination of that curve
    for (int e : close) {
      const edge& ed = edges[e];
      if (ed.curve == done_curve) continue;
      if (move_off_edge(w, c, N, X, ed.A, ed.B, crossing)) done_curve = ed.curve;
    }
  }
}
