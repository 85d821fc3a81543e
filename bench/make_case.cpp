// Writes a large synthetic discretizer case into the working directory:
// x.0.0.g, x.0.0.smo and (unless --no-hg) x.0.0.hg.
//
//   make_case [--curves N] [--samples K] [--edges E] [--no-hg]
//
// N open wavy curves side by side, each sampled by K SMO nodes, with end
// sizes chosen so that a curve gets about E edges.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tqshare.h"

namespace {
int arg(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
  return fallback;
}

bool flag(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return true;
  return false;
}

template <class F>
void write_file(const char* name, F write) {
  tqw w;
  w.dialect = TQ_DIALECT_TQMC;
  FILE* f = std::fopen(name, "w");
  if (f == nullptr) {
    std::perror(name);
    std::exit(1);
  }
  write(w, f);
  std::fclose(f);
  if (w.status) {
    std::fprintf(stderr, "%s", w.text);
    std::exit(1);
  }
}
}  // namespace

int main(int argc, char** argv) {
  const int curves = arg(argc, argv, "--curves", 5000);
  const int samples = arg(argc, argv, "--samples", 200);
  const int edges = arg(argc, argv, "--edges", 100);
  const bool with_hg = !flag(argc, argv, "--no-hg");

  // G: two points per curve, every curve from its first to its second point
  g_data g;
  g.np = g.nextremites = 2 * curves;
  g.nsplines = curves;
  g.coor.resize(4 * static_cast<size_t>(curves));
  g.imposes.resize(1);
  g.extremites.resize(g.np + 1);
  g.splines.resize(curves + 1);
  g.domaines.resize(1);
  const double length = 1.0;                       // horizontal extent of one curve
  auto point = [&](int c, double u, double* xy) {  // u in [0, 1] along curve c
    const double row = c / 100, col = c % 100;
    xy[0] = col * 1.5 + u * length;
    xy[1] = row * 1.5 + 0.1 * std::sin(6.283185307179586 * u * (1 + c % 3));
  };
  for (int c = 0; c < curves; ++c) {
    point(c, 0, &g.coor[4 * c]);
    point(c, 1, &g.coor[4 * c + 2]);
    g.extremites[2 * c + 1] = {2 * c + 1, 0};
    g.extremites[2 * c + 2] = {2 * c + 2, 0};
    g.splines[c + 1].count = 4;
    g.splines[c + 1].points = {0, 0, 2 * c + 1, 2 * c + 2, 0};
  }
  write_file("x.0.0.g", [&](tqw& w, FILE* f) { write_g(w, f, g); });

  // SMO: the end points first (the order of the fixed points), then samples
  mc_data smo;
  smo.np = 2 * curves + curves * samples;
  smo.nextremites = 2 * curves;
  smo.ninterior = curves * samples;
  smo.nsplines = curves;
  smo.coor.resize(2 * static_cast<size_t>(smo.np));
  std::copy(g.coor.begin(), g.coor.end(), smo.coor.begin());
  smo.splines.resize(curves + 1);
  smo.ntgvectors = curves;
  smo.tgvectors.resize(4 * static_cast<size_t>(curves));
  smo.xmin = smo.ymin = 1e300;
  smo.xmax = smo.ymax = -1e300;
  int next = 2 * curves;
  for (int c = 0; c < curves; ++c) {
    mc_spline& s = smo.splines[c + 1];
    s.count = samples + 2;
    s.points.resize(s.count + 1);
    s.abscisses.resize(s.count + 1);
    s.points[1] = 2 * c + 1;
    s.points[s.count] = 2 * c + 2;
    for (int k = 1; k <= samples; ++k) {
      s.points[k + 1] = ++next;
      point(c, static_cast<double>(k) / (samples + 1), &smo.coor[2 * (next - 1)]);
    }
    double sum = 0;
    for (int k = 2; k <= s.count; ++k) {
      const double* a = &smo.coor[2 * (s.points[k - 1] - 1)];
      const double* b = &smo.coor[2 * (s.points[k] - 1)];
      sum += std::hypot(b[0] - a[0], b[1] - a[1]);
      s.abscisses[k] = sum;
    }
    double* t = &smo.tgvectors[4 * c];
    for (int end = 0; end < 2; ++end) {
      const int i = end == 0 ? 1 : s.count - 1;
      const double* a = &smo.coor[2 * (s.points[i] - 1)];
      const double* b = &smo.coor[2 * (s.points[i + 1] - 1)];
      t[2 * end] = b[0] - a[0];
      t[2 * end + 1] = b[1] - a[1];
      normalize2d(t + 2 * end);
    }
  }
  for (int k = 0; k < smo.np; ++k) {
    smo.xmin = std::fmin(smo.xmin, smo.coor[2 * k]);
    smo.xmax = std::fmax(smo.xmax, smo.coor[2 * k]);
    smo.ymin = std::fmin(smo.ymin, smo.coor[2 * k + 1]);
    smo.ymax = std::fmax(smo.ymax, smo.coor[2 * k + 1]);
  }
  write_file("x.0.0.smo", [&](tqw& w, FILE* f) { write_mc(w, f, g, smo); });

  if (with_hg) {
    h_data hg;
    hg.np = g.np;
    hg.carte.resize(g.np + 1);
    const double h = 1.2 * length / edges;  // the wavy curves are a little longer than 1
    for (int p = 1; p <= g.np; ++p) hg.carte[p] = p % 2 ? h : 2 * h;
    write_file("x.0.0.hg", [&](tqw& w, FILE* f) { write_h(w, f, hg); });
  }
  std::printf("case: %d curves, %d SMO nodes\n", curves, smo.np);
  return 0;
}
