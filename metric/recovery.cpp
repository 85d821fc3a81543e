// The Hessian of a field at the nodes of a 2-D mesh, from least-squares
// quadratic fits over node patches, and the location of points in the mesh.
#include <algorithm>
#include <cmath>
#include <vector>

#include "box_grid.h"
#include "metric_work.h"

namespace {
constexpr const char* kModule = "tqmetric_m";
constexpr int kSite = 20000;

// A fit takes at least this many nodes, twice the unknowns: a patch with
// fewer grows by a ring of elements.
constexpr int kPatchNodes = 12;
// Rings of elements a patch may grow to.
constexpr int kMaxRings = 4;
// A fit whose least-squares system loses more than this share of its
// scale (a patch on a line) grows too.
constexpr double kRankTolerance = 1e-10;

// The elements around each node: node n's at around[start[n] .. start[n + 1]).
struct node_elements {
  std::vector<int> start, around;
};

node_elements elements_of_nodes(const msh_mesh& m) {
  node_elements ne;
  ne.start.assign(m.nodes() + 1, 0);
  for (int e = 0; e < m.elements(); ++e)
    for (int k = m.element_start[e]; k < m.element_start[e + 1]; ++k)
      ++ne.start[m.element_nodes[k] + 1];
  for (int n = 0; n < m.nodes(); ++n) ne.start[n + 1] += ne.start[n];
  ne.around.resize(ne.start[m.nodes()]);
  std::vector<int> fill(ne.start.begin(), ne.start.end() - 1);
  for (int e = 0; e < m.elements(); ++e)
    for (int k = m.element_start[e]; k < m.element_start[e + 1]; ++k)
      ne.around[fill[m.element_nodes[k]]++] = e;
  return ne;
}

// Least squares of the quadratic c0 + c1 x + c2 y + c3 x^2 + c4 xy + c5 y^2
// through the rows (x, y, f) by Householder reflections; false when the
// columns are nearly dependent.
bool quadratic_fit(std::vector<double>& a, std::vector<double>& f, int rows, double c[6]) {
  constexpr int n = 6;
  double diag[n];
  for (int j = 0; j < n; ++j) {
    double norm = 0;
    for (int i = j; i < rows; ++i) norm += a[i * n + j] * a[i * n + j];
    norm = std::sqrt(norm);
    double scale = 0;
    for (int i = 0; i < rows; ++i) scale = std::max(scale, std::fabs(a[i * n + j]));
    if (!(norm > kRankTolerance * scale) || scale == 0) return false;
    const double alpha = a[j * n + j] > 0 ? -norm : norm;
    a[j * n + j] -= alpha;
    double vv = 0;
    for (int i = j; i < rows; ++i) vv += a[i * n + j] * a[i * n + j];
    for (int k = j + 1; k < n; ++k) {
      double s = 0;
      for (int i = j; i < rows; ++i) s += a[i * n + j] * a[i * n + k];
      s = 2 * s / vv;
      for (int i = j; i < rows; ++i) a[i * n + k] -= s * a[i * n + j];
    }
    double s = 0;
    for (int i = j; i < rows; ++i) s += a[i * n + j] * f[i];
    s = 2 * s / vv;
    for (int i = j; i < rows; ++i) f[i] -= s * a[i * n + j];
    diag[j] = alpha;
  }
  for (int j = n - 1; j >= 0; --j) {
    double s = f[j];
    for (int k = j + 1; k < n; ++k) s -= a[j * n + k] * c[k];
    c[j] = s / diag[j];
  }
  return true;
}

// The Hessian at node n from the fit over the nodes of its patch.
bool fit_at(const msh_mesh& m, const std::vector<double>& values, const std::vector<int>& patch,
            int n, sym2& h) {
  const double x0 = m.xy[2 * n], y0 = m.xy[2 * n + 1];
  double reach = 0;
  for (int q : patch) reach = std::max(reach, std::hypot(m.xy[2 * q] - x0, m.xy[2 * q + 1] - y0));
  if (!(reach > 0)) return false;
  const int rows = static_cast<int>(patch.size());
  std::vector<double> a(6 * static_cast<size_t>(rows)), f(rows);
  for (int i = 0; i < rows; ++i) {
    const int q = patch[i];
    const double x = (m.xy[2 * q] - x0) / reach, y = (m.xy[2 * q + 1] - y0) / reach;
    double* row = &a[6 * static_cast<size_t>(i)];
    row[0] = 1;
    row[1] = x;
    row[2] = y;
    row[3] = x * x;
    row[4] = x * y;
    row[5] = y * y;
    f[i] = values[q];
  }
  double c[6];
  if (!quadratic_fit(a, f, rows, c)) return false;
  const double r2 = reach * reach;
  h.a11 = 2 * c[3] / r2;
  h.a12 = c[4] / r2;
  h.a22 = 2 * c[5] / r2;
  return true;
}
}  // namespace

void recover_hessians(tqw& w, const msh_mesh& m, const std::vector<double>& values,
                      std::vector<sym2>& hessian) {
  hessian.assign(m.nodes(), sym2());
  const node_elements ne = elements_of_nodes(m);
  std::vector<int> mark(m.nodes(), -1), patch, ring;
  for (int n = 0; n < m.nodes(); ++n) {
    if (ne.start[n] == ne.start[n + 1]) continue;  // a node of no element
    patch.assign(1, n);
    mark[n] = n;
    size_t grown = 0;  // patch[grown..] are the nodes whose elements are not taken yet
    bool done = false;
    for (int r = 1; r <= kMaxRings && !done; ++r) {
      const size_t end = patch.size();
      for (size_t i = grown; i < end; ++i) {
        const int p = patch[i];
        for (int k = ne.start[p]; k < ne.start[p + 1]; ++k) {
          const int e = ne.around[k];
          for (int j = m.element_start[e]; j < m.element_start[e + 1]; ++j) {
            const int q = m.element_nodes[j];
            if (mark[q] == n) continue;
            mark[q] = n;
            patch.push_back(q);
          }
        }
      }
      grown = end;
      done =
          static_cast<int>(patch.size()) >= kPatchNodes && fit_at(m, values, patch, n, hessian[n]);
      if (grown == patch.size()) break;  // nothing more to take
    }
    if (!done) {
      TQ_RAISE(
          w, TQ_NUMERIC,
          "tqmetric: the patch of node %lld (%g, %g) holds too few nodes for a quadratic fit: the 2-D mesh is too coarse\n",
          m.tags[n], m.xy[2 * n], m.xy[2 * n + 1]);
      return;
    }
  }
}

void locate_points(tqw& w, const msh_mesh& m, const double* xy, int n, const char* name,
                   std::vector<mesh_place>& places, int* matched) {
  places.assign(n, mesh_place());
  *matched = 0;
  // the triangles: each quadrilateral is two
  std::vector<int> tri;
  for (int e = 0; e < m.elements(); ++e) {
    const int* c = &m.element_nodes[m.element_start[e]];
    tri.insert(tri.end(), {c[0], c[1], c[2]});
    if (m.element_corners[e] == 4) tri.insert(tri.end(), {c[0], c[2], c[3]});
  }
  const int nt = static_cast<int>(tri.size() / 3);
  std::vector<grid_box> boxes(nt);
  tq_box all;
  for (int t = 0; t < nt; ++t) {
    for (int k = 0; k < 3; ++k) boxes[t].extend(&m.xy[2 * tri[3 * t + k]]);
    all.extend(boxes[t]);
  }
  const double tol = 1e-9 * all.diagonal();
  for (grid_box& b : boxes) {
    b.x0 -= tol;
    b.y0 -= tol;
    b.x1 += tol;
    b.y1 += tol;
  }
  box_grid grid;
  grid_build(grid, boxes);
  for (int i = 0; i < n; ++i) {
    const double px = xy[2 * i], py = xy[2 * i + 1];
    double best = -HUGE_VAL;
    mesh_place& place = places[i];
    const grid_box q = {px, py, px, py};
    grid_query(grid, q, [&](int t) {
      const int* c = &tri[3 * t];
      const double* a = &m.xy[2 * c[0]];
      const double* b = &m.xy[2 * c[1]];
      const double* d = &m.xy[2 * c[2]];
      const double area = (b[0] - a[0]) * (d[1] - a[1]) - (b[1] - a[1]) * (d[0] - a[0]);
      if (area == 0) return;
      double l[3];
      l[1] = ((px - a[0]) * (d[1] - a[1]) - (py - a[1]) * (d[0] - a[0])) / area;
      l[2] = ((b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0])) / area;
      l[0] = 1 - l[1] - l[2];
      const double worst = std::min(l[0], std::min(l[1], l[2]));
      if (worst <= best) return;
      best = worst;
      for (int k = 0; k < 3; ++k) {
        place.corners[k] = c[k];
        place.weights[k] = l[k];
      }
    });
    if (!(best >= -1e-6)) {
      TQ_RAISE(
          w, TQ_DATA,
          "tqmetric: node %d (%g, %g) of the curve mesh lies in no element of %s: the 2-D mesh was not made from this curve mesh\n",
          i + 1, px, py, name);
      return;
    }
    // a node of the mesh takes its own value
    for (int k = 0; k < 3; ++k) {
      const int c = place.corners[k];
      if (std::hypot(m.xy[2 * c] - px, m.xy[2 * c + 1] - py) <= tol) {
        place = mesh_place();
        place.corners[0] = c;
        place.weights[0] = 1;
        ++*matched;
        break;
      }
    }
  }
}
