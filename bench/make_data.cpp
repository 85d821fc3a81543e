// Writes a large data file x.0.0.data for tqg into the working directory:
// shapes on a grid, each a closed spline (most), an open spline, an [ARC]
// or a [CIRCLE], with named points one a line, an imposed point per ten
// shapes, references of segments, a subdomain per closed spline and sizes.
//
//   make_data [--points N] [--per-spline K]     defaults 100000 20
//   make_data --circles K [--geo]
//
// With --circles K it writes the case B_K instead: K circles of radius 0.4
// on a square grid of side 1, each a closed spline through 16 named points,
// a subdomain inside each, and sizes for 100 edges a circle when hmin lies
// below them (tqsmo samples 128 SMO nodes a circle); with --geo also the
// same curves and sizes as a Gmsh script x.geo.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// The case B_K: K circles of 16 points, sizes for about 100 edges each.
// With geo, the same curves and sizes as a Gmsh script x.geo: a closed
// spline through the 16 points of each circle, each point with its size.
int write_circles(FILE* f, int circles, bool geo) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(circles))));
  const int n = 16;
  const double radius = 0.4, size = 6.283185307179586 * radius / 100;
  std::fprintf(f, "# %d circles on a %d x %d grid\n%d %d %d\n", circles, side, side, n * circles,
               circles, circles);
  for (int s = 0; s < circles; ++s) {
    const double cx = s % side, cy = s / side;
    for (int j = 0; j < n; ++j) {
      const double t = 6.283185307179586 * j / n;
      std::fprintf(f, "c%d_%d %.6f %.6f\n", s, j, cx + radius * std::cos(t),
                   cy + radius * std::sin(t));
    }
  }
  std::fprintf(f, ";\n;\n");
  for (int s = 0; s < circles; ++s) {  // closed: the last point, every point, the first two
    std::fprintf(f, "C%d c%d_%d", s, s, n - 1);
    for (int j = 0; j < n; ++j) std::fprintf(f, " c%d_%d", s, j);
    std::fprintf(f, " c%d_0 c%d_1 ;\n", s, s);
  }
  std::fprintf(f, ";\n;\n");
  for (int s = 0; s < circles; ++s) std::fprintf(f, "C%d 1\n", s);
  std::fprintf(f, ";\n");
  for (int s = 0; s < circles; ++s) std::fprintf(f, "C%d 1 1\n", s);
  std::fprintf(f, ";\nisotropic\n");
  for (int s = 0; s < circles; ++s)
    for (int j = 0; j < n; ++j) std::fprintf(f, "c%d_%d %.6f\n", s, j, size);
  std::fprintf(f, ";\n");
  std::fclose(f);
  std::printf("data file: %d circles, %d named points\n", circles, n * circles);
  if (!geo) return 0;
  FILE* g = std::fopen("x.geo", "w");
  if (g == nullptr) {
    std::perror("x.geo");
    return 1;
  }
  for (int s = 0; s < circles; ++s) {
    const double cx = s % side, cy = s / side;
    for (int j = 0; j < n; ++j) {
      const double t = 6.283185307179586 * j / n;
      std::fprintf(g, "Point(%d) = {%.6f, %.6f, 0, %.6f};\n", n * s + j + 1,
                   cx + radius * std::cos(t), cy + radius * std::sin(t), size);
    }
    std::fprintf(g, "Spline(%d) = {", s + 1);
    for (int j = 0; j <= n; ++j) std::fprintf(g, "%d%s", n * s + j % n + 1, j < n ? ", " : "};\n");
  }
  std::fclose(g);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  const int circles = arg(argc, argv, "--circles", 0);
  const int total = arg(argc, argv, "--points", 100000);
  const int per = arg(argc, argv, "--per-spline", 20);
  const int shapes = total / per > 0 ? total / per : 1;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(shapes))));
  FILE* f = std::fopen("x.0.0.data", "w");
  if (f == nullptr) {
    std::perror("x.0.0.data");
    return 1;
  }
  if (circles > 0) return write_circles(f, circles, flag(argc, argv, "--geo"));
  // kinds: 0 circle (2 points), 1 open spline, 2 arc (3 points), else closed spline
  auto kind = [](int s) { return s % 10 < 3 ? s % 10 : 3; };
  auto count = [&](int s) { return kind(s) == 0 ? 2 : kind(s) == 2 ? 3 : per; };
  long long points = 0, extra = 0, closed = 0;
  for (int s = 0; s < shapes; ++s) {
    points += count(s) + (s % 10 == 5 ? 1 : 0);
    extra += kind(s) == 0 ? 15 : kind(s) == 2 ? 17 : 0;
    closed += kind(s) == 3;
  }
  std::fprintf(f, "# %d shapes on a %d x %d grid\n%lld %d %lld\n", shapes, side, side,
               points + extra, shapes, closed);
  std::string name;
  for (int s = 0; s < shapes; ++s) {
    const double cx = (s % side) * 3.0, cy = (s / side) * 3.0;
    const int n = count(s);
    for (int j = 0; j < n; ++j) {
      const double t = kind(s) == 1 ? 0 : 6.283185307179586 * j / n;
      double x = cx + std::cos(t) * (1 + 0.1 * std::sin(5 * t)), y = cy + std::sin(t);
      if (kind(s) == 1) x = cx - 1 + 2.0 * j / (n - 1), y = cy + 0.2 * std::sin(3.0 * j / n);
      if (kind(s) == 2) x = cx + std::cos(2.0 * j / 2), y = cy + std::sin(2.0 * j / 2);
      std::fprintf(f, "p%d_%d %.6f %.6f\n", s, j, x, y);
    }
    if (s % 10 == 5) std::fprintf(f, "m%d %.6f %.6f\n", s, cx, cy);  // inside the shape
  }
  std::fprintf(f, ";\n");
  for (int s = 5; s < shapes; s += 10) std::fprintf(f, "m%d\n", s);
  std::fprintf(f, ";\n");
  for (int s = 0; s < shapes; ++s) {
    const int n = count(s);
    std::fprintf(f, "S%d", s);
    if (kind(s) == 0) {
      std::fprintf(f, " [CIRCLE] p%d_0 p%d_1", s, s);
    } else if (kind(s) == 2) {
      std::fprintf(f, " [ARC] p%d_0 p%d_1 p%d_2", s, s, s);
    } else if (kind(s) == 1) {
      std::fprintf(f, " NULL");
      for (int j = 0; j < n; ++j) std::fprintf(f, " p%d_%d", s, j);
      std::fprintf(f, " NULL");
    } else {  // closed: the last point, every point, the first two again
      std::fprintf(f, " p%d_%d", s, n - 1);
      for (int j = 0; j < n; ++j) std::fprintf(f, " p%d_%d", s, j);
      std::fprintf(f, " p%d_0 p%d_1", s, s);
    }
    std::fprintf(f, " ;\n");
  }
  std::fprintf(f, ";\n");
  for (int s = 5; s < shapes; s += 10) std::fprintf(f, "m%d 7\n", s);
  std::fprintf(f, ";\n");
  for (int s = 0; s < shapes; ++s) std::fprintf(f, "S%d %d\n", s, 1 + s % 5);
  std::fprintf(f, ";\n");
  for (int s = 0; s < shapes; ++s)
    if (kind(s) == 3) std::fprintf(f, "S%d 1 %d\n", s, 1 + s % 3);
  std::fprintf(f, ";\nisotropic\n");
  for (int s = 0; s < shapes; ++s) {
    std::fprintf(f, "p%d_0 0.2\n", s);
    if (kind(s) == 1 || kind(s) == 2) std::fprintf(f, "p%d_%d 0.2\n", s, count(s) - 1);
    if (s % 10 == 5) std::fprintf(f, "m%d 0.2\n", s);
  }
  std::fprintf(f, ";\n");
  std::fclose(f);
  std::printf("data file: %lld named points, %d segments\n", points, shapes);
  return 0;
}
