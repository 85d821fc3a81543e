// Times the repair passes (one welldef pass, the renumbering when nodes were
// added, and the closeness check) against the discretization of the same
// boundary, with the indexed scans and, when asked, the plain ones.
//
//   repair_bench UNITS [--plain]
//
// The boundary: rows of wavy curves, every tenth one straight; every fifth
// curve is crossed by a short vertical curve (a crossing), and every
// straight curve is touched by one that ends on it (a node exactly on a
// foreign edge): 300 crossings and contacts per 100 000 units.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "brute_force.h"
#include "operations.h"
#include "repairs.h"
#include "welldef_scans.h"

namespace {
double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct polyline {
  std::vector<double> xy;  // the points of an SMO curve
};

// SMO and its size map: the ends of all curves first, then the samples.
void build(int curves, int samples, double size, mc_data& smo, h_data& h) {
  std::vector<polyline> lines;
  const int per_row = 100;
  for (int c = 0; c < curves; ++c) {
    const double row = c / per_row, col = c % per_row;
    polyline p;
    const bool straight = c % 10 == 0;
    for (int k = 0; k <= samples + 1; ++k) {
      const double u = static_cast<double>(k) / (samples + 1);
      p.xy.push_back(col * 1.5 + u);
      p.xy.push_back(row * 1.5 + (straight ? 0 : 0.1 * std::sin(6.283185307179586 * u)));
    }
    lines.push_back(p);
    if (c % 5 == 2) {  // a crossing
      polyline q;
      q.xy = {col * 1.5 + 0.53, row * 1.5 - 0.2, col * 1.5 + 0.53, row * 1.5 + 0.3};
      lines.push_back(q);
    }
    if (straight) {  // ends on the straight curve, between its nodes
      polyline q;
      q.xy = {col * 1.5 + 0.5 + 1e-3, row * 1.5 + 0.4, col * 1.5 + 0.5 + 1e-3, row * 1.5};
      lines.push_back(q);
    }
  }
  const int n = static_cast<int>(lines.size());
  smo = mc_data();
  smo.nextremites = 2 * n;
  smo.nsplines = n;
  smo.splines.resize(n + 1);
  smo.coor.resize(4 * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const std::vector<double>& xy = lines[i].xy;
    const size_t m = xy.size() / 2;
    smo.coor[4 * i] = xy[0];
    smo.coor[4 * i + 1] = xy[1];
    smo.coor[4 * i + 2] = xy[2 * m - 2];
    smo.coor[4 * i + 3] = xy[2 * m - 1];
  }
  for (int i = 0; i < n; ++i) {
    const std::vector<double>& xy = lines[i].xy;
    const int m = static_cast<int>(xy.size() / 2);
    mc_spline& s = smo.splines[i + 1];
    s.count = m;
    s.points.assign(m + 1, 0);
    s.abscisses.assign(m + 1, 0);
    s.points[1] = 2 * i + 1;
    s.points[m] = 2 * i + 2;
    for (int k = 2; k < m; ++k) {
      smo.coor.push_back(xy[2 * (k - 1)]);
      smo.coor.push_back(xy[2 * (k - 1) + 1]);
      s.points[k] = static_cast<int>(smo.coor.size() / 2);
    }
    for (int k = 2; k <= m; ++k)
      s.abscisses[k] = s.abscisses[k - 1] + std::hypot(xy[2 * (k - 1)] - xy[2 * (k - 2)],
                                                       xy[2 * (k - 1) + 1] - xy[2 * (k - 2) + 1]);
  }
  smo.np = static_cast<int>(smo.coor.size() / 2);
  smo.ninterior = smo.np - smo.nextremites;
  smo.xmin = smo.ymin = 1e300;
  smo.xmax = smo.ymax = -1e300;
  for (int k = 0; k < smo.np; ++k) {
    smo.xmin = std::fmin(smo.xmin, smo.coor[2 * k]);
    smo.xmax = std::fmax(smo.xmax, smo.coor[2 * k]);
    smo.ymin = std::fmin(smo.ymin, smo.coor[2 * k + 1]);
    smo.ymax = std::fmax(smo.ymax, smo.coor[2 * k + 1]);
  }
  h = h_data();
  h.np = smo.np;
  h.carte.assign(smo.np + 1, size);
  h.carte[0] = 0;
}

void setup(tqw& w) {
  init_env(w);
  w.env.welldef = 1;
  w.env.hmin = 1e-9;
  w.env.hmax = 1e9;
  init_edge_stack(w, 50000);
}
}  // namespace

int main(int argc, char** argv) {
  const long units = argc > 1 ? std::atol(argv[1]) : 100000;
  const bool plain = argc > 2 && std::strcmp(argv[2], "--plain") == 0;
  const int edges_per_curve = 100;
  const int curves = static_cast<int>(units / edges_per_curve > 0 ? units / edges_per_curve : 1);
  mc_data smo;
  h_data bgh;
  build(curves, 2 * edges_per_curve, 1.1 / edges_per_curve, smo, bgh);

  tqw w;
  setup(w);
  mc_data new_c;
  h_data new_h;
  auto t0 = std::chrono::steady_clock::now();
  discretize_curve(w, 1.0, smo, smo, bgh, new_c, new_h);
  const double t_disc = seconds_since(t0);
  if (w.status) {
    std::fprintf(stderr, "%s", w.text);
    return 1;
  }
  const int units_made = new_c.ninterior + new_c.nsplines;

  // on the discretization's own arrays, as in tqmc; the plain scans on a copy
  const auto repairs = [&](const char* name, mc_data& c, h_data& h, crossing_scan scan,
                           void (*closeness)(const tqw&, mc_data&)) {
    tqw r;
    setup(r);
    const int before = c.np;
    auto t1 = std::chrono::steady_clock::now();
    welldef_scanning(r, smo, bgh, c, h, scan);
    const int stacked = r.tqs_glo.j_stack;
    if (r.status == 0 && c.np != before) welldef_renum(r, c, h);
    const double t_welldef = seconds_since(t1);
    const std::vector<double> coor = c.coor;
    t1 = std::chrono::steady_clock::now();
    if (r.status == 0) closeness(r, c);
    const double t_close = seconds_since(t1);
    int moved = 0;
    for (size_t k = 0; k < coor.size(); k += 2)
      moved += coor[k] != c.coor[k] || coor[k + 1] != c.coor[k + 1];
    std::printf(
        "%-7s units %8d: discretization %8.4f s, welldef pass %8.4f s (%d units split), "
        "closeness %8.4f s (%d nodes moved)%s\n",
        name, units_made, t_disc, t_welldef, stacked, t_close, moved, r.status ? " FAILED" : "");
  };
  mc_data plain_c;
  h_data plain_h;
  if (plain) {
    plain_c = new_c;
    plain_h = new_h;
  }
  repairs("indexed", new_c, new_h, stack_cutting_units, welldefhausdorff);
  if (plain) repairs("plain", plain_c, plain_h, brute_force_crossings, brute_force_closeness);
  return 0;
}
