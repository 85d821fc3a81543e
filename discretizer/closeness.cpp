// Closeness check: a node closer than a tiny distance to a foreign edge is
// pushed off that edge's line, on a side that creates no crossing. A grid of
// runs of edges finds the close edges and the possible crossings; the nodes and
// the edges of each node are still taken in the order of the curves.
#include <algorithm>
#include <cmath>

#include "curve_runs.h"
#include "operations.h"
#include "repairs.h"

namespace {
// The (node, edge) pairs, sorted, where the node lies in the edge's padded
// box (base as for the runs) and is not one of its ends.
void nodes_in_edge_boxes(const mc_data& c, double base, const std::vector<curve_run>& runs,
                         const std::vector<grid_box>& boxes, const box_grid& grid,
                         std::vector<std::pair<int, int>>& near) {
  grid_box eb[kRunUnits];  // the boxes of the edges of the run at hand
  const auto node_near_edges = [&](int N, const double* x, const curve_run& E) {
    const mc_spline& se = c.splines[E.curve];
    for (int t = 0; t < E.count; ++t) {
      const grid_box& b = eb[t];
      if (x[0] < b.x0 || x[0] > b.x1 || x[1] < b.y0 || x[1] > b.y1) continue;
      const int k = E.first + t;
      if (se.points[k] == N || se.points[k + 1] == N) continue;
      near.emplace_back(N, E.index + t);
    }
  };
  // the nodes of run R that lie in box rbox of run E
  const auto nodes_near_edges = [&](const curve_run& R, const grid_box& rbox, const curve_run& E) {
    const mc_spline& sr = c.splines[R.curve];
    for (int p = R.first; p <= R.first + R.count; ++p) {
      const int N = sr.points[p];
      const double* x = node_xy(c, N);
      if (x[0] < rbox.x0 || x[0] > rbox.x1 || x[1] < rbox.y0 || x[1] > rbox.y1) continue;
      node_near_edges(N, x, E);
    }
  };
  for (size_t r = 0; r < runs.size(); ++r) {
    run_unit_boxes(c, runs[r], 1, base, eb);
    nodes_near_edges(runs[r], boxes[r], runs[r]);
  }
  grid_pairs(grid, boxes, [&](int a, int b) {
    run_unit_boxes(c, runs[b], 1, base, eb);
    nodes_near_edges(runs[a], boxes[b], runs[b]);
    run_unit_boxes(c, runs[a], 1, base, eb);
    nodes_near_edges(runs[b], boxes[a], runs[a]);
  });
  // nodes on no curve (isolated imposed points) are looked up one by one
  std::vector<bool> on_curve(static_cast<size_t>(c.np) + 1, false);
  for (int is = 1; is <= c.nsplines; ++is)
    for (int k = 1; k <= c.splines[is].count; ++k) on_curve[c.splines[is].points[k]] = true;
  std::vector<int> found;
  for (int N = 1; N <= c.np; ++N) {
    if (on_curve[N]) continue;
    const double* x = node_xy(c, N);
    runs_met(grid, {x[0], x[1], x[0], x[1]}, found);
    for (int r : found) {
      run_unit_boxes(c, runs[r], 1, base, eb);
      node_near_edges(N, x, runs[r]);
    }
  }
  std::sort(near.begin(), near.end());
  near.erase(std::unique(near.begin(), near.end()), near.end());
}

// The edges (A, B) that end at the nodes of the sorted list nodes, in curve
// order: ends[first[i] .. first[i+1]) for nodes[i].
void edges_at(const mc_data& c, const std::vector<int>& nodes, std::vector<int>& first,
              std::vector<std::pair<int, int>>& ends) {
  std::vector<bool> listed(static_cast<size_t>(c.np) + 1, false);
  for (int N : nodes) listed[N] = true;
  struct edge_end {
    int slot;  // of the node in nodes
    int A, B;
  };
  std::vector<edge_end> found;
  const auto slot = [&](int N) {
    return static_cast<int>(std::lower_bound(nodes.begin(), nodes.end(), N) - nodes.begin());
  };
  for (int is = 1; is <= c.nsplines; ++is) {
    const mc_spline& sp = c.splines[is];
    for (int k = 1; k <= sp.count - 1; ++k) {
      const int A = sp.points[k], B = sp.points[k + 1];
      if (listed[A]) found.push_back({slot(A), A, B});
      if (B != A && listed[B]) found.push_back({slot(B), A, B});
    }
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const edge_end& x, const edge_end& y) { return x.slot < y.slot; });
  first.assign(nodes.size() + 1, 0);
  ends.clear();
  for (const edge_end& f : found) {
    ++first[f.slot + 1];
    ends.emplace_back(f.A, f.B);
  }
  for (size_t i = 0; i < nodes.size(); ++i) first[i + 1] += first[i];
}
}  // namespace

double closeness_tolerance(const mc_data& c) {
  const double dx = c.xmax - c.xmin, dy = c.ymax - c.ymin;
  return kClosenessFraction * (dx > dy ? dx : dy);
}

bool move_off_edge(const tqw& w, mc_data& c, int N, const double X[2], int A, int B,
                   crossing_test crossing) {
  if (w.env.verb >= kVerbCurves)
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
    if (crossing.at(crossing.context, N)) continue;
    if (w.env.verb >= kVerbCurves)
      tqs_log(w, "              ==> point %d moved (direction %d)\n", N, dir);
    return true;
  }
  if (w.env.verb >= kVerbCurves)
    tqs_log(w, "              ==> point %d NOT moved (continuing anyway)\n", N);
  node_xy(c, N)[0] = X[0];
  node_xy(c, N)[1] = X[1];
  return false;
}

void welldefhausdorff(const tqw& w, mc_data& c) {
  if (w.env.verb >= kVerbPhases) tqs_log(w, "\nwelldefhausdorff\n");
  const double delta = closeness_tolerance(c);
  if (!(delta > 0)) return;  // no distance is below 0: nothing moves
  // Edge boxes are widened by 6 delta: a node moves at most 2 delta, so a
  // node within delta of an edge as the nodes stand when it is examined lay
  // inside the edge's box as they stood at the start, and a crossing after
  // a move involves edges that met the boxes of the start.
  const double base = 6 * delta;
  std::vector<curve_run> runs;
  std::vector<grid_box> boxes;
  box_grid grid;
  index_runs(c, 1, base, runs, boxes, grid);
  std::vector<std::pair<int, int>> near;  // nodes in order, their edges in curve order
  nodes_in_edge_boxes(c, base, runs, boxes, grid, near);
  if (near.empty()) return;

  std::vector<int> movable, first;  // the nodes that may move, and their edges
  std::vector<std::pair<int, int>> ends;
  for (const std::pair<int, int>& p : near)
    if (movable.empty() || movable.back() != p.first) movable.push_back(p.first);
  edges_at(c, movable, first, ends);

  std::vector<int> found;
  // whether an edge at N cuts an edge that shares no node with it
  auto crossing = [&](int N) {
    const size_t i = std::lower_bound(movable.begin(), movable.end(), N) - movable.begin();
    for (int l = first[i]; l < first[i + 1]; ++l) {
      const int E = ends[l].first, F = ends[l].second;
      const double* p = node_xy(c, E);
      const double* q = node_xy(c, F);
      runs_met(grid,
               {tq_min(p[0], q[0]), tq_min(p[1], q[1]), tq_max(p[0], q[0]), tq_max(p[1], q[1])},
               found);
      for (int r : found) {
        const mc_spline& sp = c.splines[runs[r].curve];
        for (int k = runs[r].first; k < runs[r].first + runs[r].count; ++k) {
          const int G = sp.points[k], H = sp.points[k + 1];
          if (G == E || G == F || H == E || H == F) continue;
          if (AreteCoupe(w, p, q, node_xy(c, G), node_xy(c, H))) return true;
        }
      }
    }
    return false;
  };
  const crossing_test test = {
      [](void* context, int N) { return (*static_cast<decltype(crossing)*>(context))(N); },
      &crossing};

  for (size_t i = 0; i < near.size();) {
    const int N = near[i].first;
    const double X[2] = {node_xy(c, N)[0], node_xy(c, N)[1]};
    int done_curve = 0;  // a move on a curve ends the examination of that curve
    for (; i < near.size() && near[i].first == N; ++i) {
      const curve_run& r = run_holding(runs, near[i].second);
      const int k = r.first + (near[i].second - r.index);
      const int A = c.splines[r.curve].points[k], B = c.splines[r.curve].points[k + 1];
      if (r.curve == done_curve) continue;
      double t, d2;
      PointEdge2d(X, node_xy(c, A), node_xy(c, B), &t, &d2);
      if (!(d2 < delta * delta)) continue;
      if (move_off_edge(w, c, N, X, A, B, test)) done_curve = r.curve;
    }
  }
}
