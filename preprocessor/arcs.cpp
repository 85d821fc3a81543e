// Arcs through three points and circles through two: new points on the
// circle and a ready-made spline list of 19 positions.
#include <cmath>
#include <string>

#include "data_record.h"
#include "text.h"

namespace {
constexpr const char* kModule = "tqg_m";
// A circle is drawn through sixteen points, one every eighth of a half turn.
constexpr double kCircleStep = kPi / 8;
constexpr int kSite = 30000;

// " (line N)": the line of segment s, after a message.
std::string at(const data_rec& p, int s) {
  const int line = p.splines[s].line;
  return line > 0 ? " (line " + std::to_string(line) + ")" : std::string();
}

// An arc or a circle adds its points to the points of the file: the
// header's first number must make room for them.
std::string room(const data_rec& p, int s, int added) {
  const int line = p.splines[s].line;
  return " (" + (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) +
         "raise the first number of the header, the maximum of points, to " +
         std::to_string(p.np + added - 1) + " at least; each [ARC] adds 17 points, each [CIRCLE] " +
         "15)";
}

// Adds the n points of the circle of centre (cx, cy) and radius r at the
// angles t1 + k[i] * step, once all of them are finite numbers: the centre
// and radius of points far out (near 1e154 and beyond) can overflow.
bool add_circle_points(tqw& w, data_rec& p, int s, const char* name, const char* keyword, double cx,
                       double cy, double r, double t1, double step, const int* k, int n) {
  double xy[2 * 17];
  for (int i = 0; i < n; ++i) {
    xy[2 * i] = cx + r * std::cos(t1 + k[i] * step);
    xy[2 * i + 1] = cy + r * std::sin(t1 + k[i] * step);
  }
  if (tqs_first_not_finite(xy, 2LL * n) >= 0) {
    TQ_RAISE(w, TQ_DATA,
             "spline %s %s its circle is too large: the centre or the new points are not finite "
             "numbers%s\n",
             name, keyword, at(p, s).c_str());
    return false;
  }
  for (int i = 0; i < n; ++i) {
    new_point(p);
    double* to = point_xy(p, p.np);
    to[0] = xy[2 * i];
    to[1] = xy[2 * i + 1];
  }
  return true;
}

// Allocates the segment's list and fills it, requesting each category.
bool fill_list(tqw& w, data_rec& p, int s, const int* points, const int* categories, int n) {
  data_spline& sp = p.splines[s];
  if (!TQ_ALLOC(w, sp.points, n + 1LL, "p->splines[ispline].points")) return false;
  sp.npoints = n;
  for (int j = 1; j <= n; ++j) {
    sp.points[j] = points[j - 1];
    if (categories[j - 1] == CAT_NONE) continue;  // no point at this position
    set_category(w, p, points[j - 1], categories[j - 1], s, sp.line);
    if (w.status) return false;
  }
  return true;
}

// The 19 positions of the spline of an arc or a circle: an outer position,
// the first end, fifteen inner points numbered from inner, the last end and
// an outer position.
struct arc_list {
  int before, first, inner, last, after;
  int outer;  // category of the outer positions
};
void fill_arc_list(tqw& w, data_rec& p, int s, const arc_list& a) {
  int list[19], categories[19];
  list[0] = a.before;
  categories[0] = a.outer;
  list[1] = a.first;
  categories[1] = CAT_END;
  for (int j = 2; j <= 16; ++j) {
    list[j] = a.inner + j - 2;
    categories[j] = CAT_INTERIOR;
  }
  list[17] = a.last;
  categories[17] = CAT_END;
  list[18] = a.after;
  categories[18] = a.outer;
  fill_list(w, p, s, list, categories, 19);
}

// Whether turning from angle a by at most |sweep| in the direction of its
// sign meets angle b (angles modulo 2 pi).
bool within_sweep(double a, double b, double sweep) {
  const double turn = sweep > 0 ? b - a : a - b;
  double d = std::fmod(turn, 2 * kPi);
  if (d < 0) d += 2 * kPi;
  return d <= std::fabs(sweep);
}
}  // namespace

void treat_arc3points(tqw& w, data_rec& p, int s, const std::vector<std::string_view>& words,
                      int K) {
  const std::string shown = tqs_shown(p.splines[s].id);  // the name as messages show it
  const char* name = shown.c_str();
  if (K - 1 != 3) {
    TQ_RAISE(w, TQ_DATA, "spline %s [ARC] number of points %d != 3%s\n", name, K - 1,
             at(p, s).c_str());
    return;
  }
  if (p.np + 17 > p.np_max) {
    TQ_RAISE(w, TQ_DATA, "spline %s [ARC] stack overflow (too many points) %d%s\n", name, p.np_max,
             room(p, s, 17).c_str());
    return;
  }
  int hint = 0, n[3];
  for (int i = 0; i < 3; ++i) {
    chercher_point(p, words[i + 2], &hint);
    n[i] = hint;
  }
  if (n[0] == 0 || n[1] == 0 || n[2] == 0) {
    TQ_RAISE(w, TQ_DATA, "spline %s [ARC] point not found %d %d %d%s\n", name, n[0], n[1], n[2],
             at(p, s).c_str());
    return;
  }
  const double x1 = point_xy(p, n[0])[0], y1 = point_xy(p, n[0])[1];
  const double x2 = point_xy(p, n[1])[0], y2 = point_xy(p, n[1])[1];
  const double x3 = point_xy(p, n[2])[0], y3 = point_xy(p, n[2])[1];
  const double D = (x2 - x1) * (y3 - y1) - (y2 - y1) * (x3 - x1);
  const double l12 = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
  const double l13 = std::sqrt((x3 - x1) * (x3 - x1) + (y3 - y1) * (y3 - y1));
  if (std::fabs(D) <= 1e-09 * l12 * l13) {
    // collinear (or two points coincide): a straight spline, no new point
    const int list[5] = {0, n[0], n[1], n[2], 0};
    const int categories[5] = {CAT_NONE, CAT_END, CAT_INTERIOR, CAT_END, CAT_NONE};
    fill_list(w, p, s, list, categories, 5);
    return;
  }
  const double s1 = x1 * x1 + y1 * y1, s2 = x2 * x2 + y2 * y2, s3 = x3 * x3 + y3 * y3;
  const double u = s1 - s2, v = s3 - s1, ww = s2 - s3;
  const double cx = -(v * y2 + u * y3 + ww * y1) / (2 * D);
  const double cy = (v * x2 + u * x3 + ww * x1) / (2 * D);
  const double r = std::sqrt((x1 - cx) * (x1 - cx) + (y1 - cy) * (y1 - cy));
  const double t1 = std::atan2(y1 - cy, x1 - cx);
  const double t2 = std::atan2(y2 - cy, x2 - cx);
  const double t3 = std::atan2(y3 - cy, x3 - cx);
  double sweep = t3 - t1;
  if (!within_sweep(t1, t2, sweep)) sweep = sweep > 0 ? sweep - 2 * kPi : sweep + 2 * kPi;
  const double delta = sweep * 0.0625;

  const int N = p.np;
  const int k[17] = {-1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17};
  if (!add_circle_points(w, p, s, name, "[ARC]", cx, cy, r, t1, delta, k, 17)) return;
  fill_arc_list(w, p, s, {N + 1, n[0], N + 2, n[2], N + 17, CAT_CONTROL});
}

void treat_circle2points(tqw& w, data_rec& p, int s, const std::vector<std::string_view>& words,
                         int K) {
  const std::string shown = tqs_shown(p.splines[s].id);  // the name as messages show it
  const char* name = shown.c_str();
  if (K - 1 != 2) {
    TQ_RAISE(w, TQ_DATA, "spline %s [CIRCLE] number of points %d != 2%s\n", name, K - 1,
             at(p, s).c_str());
    return;
  }
  if (p.np + 15 > p.np_max) {
    TQ_RAISE(w, TQ_DATA, "spline %s [CIRCLE] stack overflow (too many points) %d%s\n", name,
             p.np_max, room(p, s, 15).c_str());
    return;
  }
  int hint = 0, n[2];
  for (int i = 0; i < 2; ++i) {
    chercher_point(p, words[i + 2], &hint);
    n[i] = hint;
  }
  if (n[0] == 0 || n[1] == 0) {
    TQ_RAISE(w, TQ_DATA, "spline %s [CIRCLE] point not found %d %d%s\n", name, n[0], n[1],
             at(p, s).c_str());
    return;
  }
  const double x1 = point_xy(p, n[0])[0], y1 = point_xy(p, n[0])[1];
  const double cx = (x1 + point_xy(p, n[1])[0]) / 2, cy = (y1 + point_xy(p, n[1])[1]) / 2;
  const double r = std::sqrt((x1 - cx) * (x1 - cx) + (y1 - cy) * (y1 - cy));
  const double t1 = std::atan2(y1 - cy, x1 - cx);
  const int N = p.np;
  const int k[15] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  if (!add_circle_points(w, p, s, name, "[CIRCLE]", cx, cy, r, t1, kCircleStep, k, 15)) return;
  // a closed spline from P1 to P1; its outer positions are its own
  // neighbouring points across the closure
  fill_arc_list(w, p, s, {N + 15, n[0], N + 1, n[0], N + 1, CAT_INTERIOR});
}
