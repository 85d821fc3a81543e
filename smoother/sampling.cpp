// The curves of G as centripetal Catmull-Rom splines, sampled adaptively
// into the polylines of SMO.
#include <algorithm>
#include <cmath>

#include "box.h"
#include "sampling.h"

namespace {
constexpr const char* kModule = "tqsmo_m";
constexpr int kSite = 20000;
constexpr double kCosMaxTurn = 0.9961946980917455;  // cos 5 degrees
constexpr int kMaxDepth = 16;                       // at most 65535 samples a span

double dist(const double a[2], const double b[2]) { return std::hypot(b[0] - a[0], b[1] - a[1]); }

void mirror(const double center[2], const double p[2], double out[2]) {
  out[0] = 2 * center[0] - p[0];
  out[1] = 2 * center[1] - p[1];
}

// A point of a span with its derivative and the derivative's length.
struct span_at {
  double p[2], d[2], len;
};

span_at evaluate(const spline_span& s, double u) {
  span_at a;
  span_point(s, u, a.p);
  span_tangent(s, u, a.d);
  a.len = std::hypot(a.d[0], a.d[1]);
  return a;
}

// The piece from a (at ua) to b (at ub): its ends are those of the pieces
// around it, so that each parameter is evaluated once. A piece too deep
// ends at once; one that turns too much is cut without its distance to the
// chord, which could not keep it whole. tol2 is the square of the tolerance.
template <class Add>
void sample_piece(const spline_span& s, double tol2, double ua, double ub, const span_at& a,
                  const span_at& b, int depth, Add& add) {
  if (depth >= kMaxDepth) return;
  const double um = (ua + ub) / 2;
  span_at m;
  span_point(s, um, m.p);
  const double la = a.len, lb = b.len;
  const bool straight_enough =
      la == 0 || lb == 0 || (a.d[0] * b.d[0] + a.d[1] * b.d[1]) >= kCosMaxTurn * la * lb;
  if (straight_enough) {
    double t, d2;
    PointEdge2d(m.p, a.p, b.p, &t, &d2);
    if (d2 <= tol2) return;
  }
  span_tangent(s, um, m.d);
  m.len = std::hypot(m.d[0], m.d[1]);
  sample_piece(s, tol2, ua, um, a, m, depth + 1, add);
  add(um, m.p);
  sample_piece(s, tol2, um, ub, m, b, depth + 1, add);
}

template <class Add>
void sample_whole_span(const spline_span& s, double tol, Add add) {
  sample_piece(s, tol * tol, 0, 1, evaluate(s, 0), evaluate(s, 1), 0, add);
}
}  // namespace

bool make_span(const double P0[2], const double P1[2], const double P2[2], const double P3[2],
               spline_span& s) {
  return make_span_of_chords(P0, P1, P2, P3, dist(P0, P1), dist(P1, P2), dist(P2, P3), s);
}

bool make_span_of_chords(const double P0[2], const double P1[2], const double P2[2],
                         const double P3[2], double l01, double l12, double l23, spline_span& s) {
  const double d12 = std::sqrt(l12);
  if (d12 == 0) return false;
  double Q0[2] = {P0[0], P0[1]}, Q3[2] = {P3[0], P3[1]};
  if (l01 == 0) {
    mirror(P1, P2, Q0);
    l01 = dist(Q0, P1);
  }
  if (l23 == 0) {
    mirror(P2, P1, Q3);
    l23 = dist(P2, Q3);
  }
  // knot intervals: square roots of the chord lengths (centripetal)
  const double d01 = std::sqrt(l01), d23 = std::sqrt(l23);
  for (int k = 0; k < 2; ++k) {
    s.p1[k] = P1[k];
    s.p2[k] = P2[k];
    s.m1[k] = ((P1[k] - Q0[k]) / d01 - (P2[k] - Q0[k]) / (d01 + d12) + (P2[k] - P1[k]) / d12) * d12;
    s.m2[k] = ((P2[k] - P1[k]) / d12 - (Q3[k] - P1[k]) / (d12 + d23) + (Q3[k] - P2[k]) / d23) * d12;
  }
  return true;
}

void span_point(const spline_span& s, double u, double xy[2]) {
  const double u2 = u * u, u3 = u2 * u;
  const double h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u;
  const double h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
  for (int k = 0; k < 2; ++k) xy[k] = h00 * s.p1[k] + h10 * s.m1[k] + h01 * s.p2[k] + h11 * s.m2[k];
}

void span_tangent(const spline_span& s, double u, double d[2]) {
  const double u2 = u * u;
  const double g00 = 6 * u2 - 6 * u, g10 = 3 * u2 - 4 * u + 1;
  const double g01 = -6 * u2 + 6 * u, g11 = 3 * u2 - 2 * u;
  for (int k = 0; k < 2; ++k) d[k] = g00 * s.p1[k] + g10 * s.m1[k] + g01 * s.p2[k] + g11 * s.m2[k];
}

void sample_span(const spline_span& s, double tol, std::vector<double>& us) {
  us.clear();
  sample_whole_span(s, tol, [&](double u, const double*) { us.push_back(u); });
}

void sample_span_points(const spline_span& s, double tol, std::vector<double>& xy) {
  sample_whole_span(s, tol, [&](double, const double* p) {
    xy.push_back(p[0]);
    xy.push_back(p[1]);
  });
}

void make_smo(tqw& w, const g_data& g, mc_data& smo) {
  std::vector<int> fixes;
  int nf = 0;
  donner_fixes(w, g, fixes, &nf);
  if (w.status) return;
  // the fixed node of every imposed and end point: its first end node, else
  // its first imposed node
  std::vector<int> fixed_node(static_cast<size_t>(g.np) + 1, 0);
  for (int i = g.nimposes; i >= 1; --i) fixed_node[fixes[i]] = i;
  for (int i = g.nextremites; i >= 1; --i) fixed_node[fixes[g.nimposes + i]] = g.nimposes + i;

  tq_box points;
  for (int k = 0; k < g.np; ++k) points.extend(&g.coor[2 * k]);
  const double relative = w.env.smo_tolerance > 0 ? w.env.smo_tolerance : 1e-4;
  const double tol = relative * points.or_origin().diagonal();
  if (!std::isfinite(tol)) {
    TQ_RAISE(w, TQ_DATA,
             "make_smo: the points of G lie too far apart: the diagonal of their box is not a "
             "finite number\n");
    return;
  }

  smo = mc_data();
  smo.nimposes = g.nimposes;
  smo.nextremites = g.nextremites;
  smo.nsplines = g.nsplines;
  smo.ntgvectors = g.nsplines;
  tq_box box;  // of the nodes, in their order
  // The fixed nodes come first; they take their place with the first
  // curve's samples, in the room then projected for all the nodes.
  const size_t fixed_size = 2 * static_cast<size_t>(nf);
  bool fixed_placed = false;
  const auto place_fixed = [&] {
    for (int i = 1; i <= nf; ++i) {
      const double* p = &g.coor[2 * (fixes[i] - 1)];
      smo.coor.push_back(p[0]);
      smo.coor.push_back(p[1]);
      box.extend(p);
    }
    fixed_placed = true;
  };
  if (!TQ_ALLOC(w, smo.splines, g.nsplines + 1LL, "smo->splines")) return;
  if (!TQ_ALLOC(w, smo.tgvectors, 4LL * g.nsplines, "smo->tgvectors")) return;

  long long spans_left = 0;  // to project the room of the samples still to come
  for (int c = 1; c <= g.nsplines; ++c) spans_left += g.splines[c].count - 3;
  long long spans_done = 0;

  int inside = g.nimposes + g.nextremites;  // the fixes of the points inside the curves
  // A curve is sampled into these (kept from curve to curve), then takes
  // its place in SMO with arrays of the sizes then known.
  std::vector<double> curve_xy, chord;
  std::vector<int> span_samples, node;
  spline_span span;  // a span of zero length leaves it as it is
  for (int c = 1; c <= g.nsplines; ++c) {
    const g_spline& gs = g.splines[c];
    const int count = gs.count;
    auto xy = [&](int position) { return &g.coor[2 * (gs.points[position] - 1)]; };
    // the node of each position 2 .. count - 1
    node.assign(count, 0);
    for (int j = 2; j <= count - 1; ++j) {
      const int p = gs.points[j];
      if (j == 2 || j == count - 1) {
        node[j] = fixed_node[p];
        if (node[j] == 0) {
          TQ_RAISE(w, TQ_DATA,
                   "make_smo: curve %d ends at point %d, which G lists as no end point\n", c, p);
          return;
        }
      } else {
        node[j] = ++inside;  // listed for this curve
      }
    }
    // the chord from position j to j + 1, shared by the spans around it
    chord.resize(count);
    for (int j = 2; j <= count - 2; ++j) chord[j] = dist(xy(j), xy(j + 1));
    mc_spline& sp = smo.splines[c];
    double* tg = &smo.tgvectors[4 * (c - 1)];
    const double* end_tangent = nullptr;  // that of the last span of some length
    curve_xy.clear();
    span_samples.clear();
    for (int j = 2; j <= count - 2; ++j) {
      double P0[2], P3[2], l01, l23;
      if (j - 1 >= 2) {
        P0[0] = xy(j - 1)[0], P0[1] = xy(j - 1)[1];
        l01 = chord[j - 1];
      } else {
        if (gs.points[1] != 0) {
          P0[0] = xy(1)[0], P0[1] = xy(1)[1];
        } else {
          mirror(xy(2), xy(3), P0);  // a free end: position 3 reflected through 2
        }
        l01 = dist(P0, xy(j));
      }
      if (j + 2 <= count - 1) {
        P3[0] = xy(j + 2)[0], P3[1] = xy(j + 2)[1];
        l23 = chord[j + 1];
      } else {
        if (gs.points[count] != 0) {
          P3[0] = xy(count)[0], P3[1] = xy(count)[1];
        } else {
          mirror(xy(count - 1), xy(count - 2), P3);
        }
        l23 = dist(xy(j + 1), P3);
      }
      const size_t before = curve_xy.size();
      if (make_span_of_chords(P0, xy(j), xy(j + 1), P3, l01, chord[j], l23, span)) {
        sample_span_points(span, tol, curve_xy);
        if (end_tangent == nullptr) {  // the start tangent: that of the first span
          tg[0] = span.m1[0];
          tg[1] = span.m1[1];
          normalize2d(tg);
        }
        end_tangent = span.m2;
      }  // a span of zero length adds no sample and no tangent
      span_samples.push_back(static_cast<int>((curve_xy.size() - before) / 2));
    }
    if (end_tangent != nullptr) {
      tg[2] = end_tangent[0];
      tg[3] = end_tangent[1];
      normalize2d(tg + 2);
    }
    // the samples after the nodes so far, each span's before its end node
    spans_done += count - 3;
    spans_left -= count - 3;
    const size_t filled = (fixed_placed ? smo.coor.size() : fixed_size) + curve_xy.size();
    if (filled > smo.coor.capacity()) {
      // room for the curves to come as well, as many samples a span as so
      // far and a quarter more: one regrowth where doubling would take
      // several (the pages beyond the last sample are never touched)
      const size_t needed = std::max(filled, 2 * smo.coor.capacity());
      const double projected =
          static_cast<double>(filled) + 1.25 * static_cast<double>(filled - fixed_size) /
                                            static_cast<double>(spans_done) * spans_left;
      try {
        if (projected > needed && projected < 1e15)
          tqs_room(smo.coor, static_cast<size_t>(projected));
      } catch (const std::exception&) {  // bad_alloc, length_error: only what is needed
      }
      tqs_room(smo.coor, needed);
    }
    if (!fixed_placed) place_fixed();
    const size_t first_sample = smo.coor.size();
    smo.coor.insert(smo.coor.end(), curve_xy.begin(), curve_xy.end());
    for (size_t k = 0; k < curve_xy.size(); k += 2) box.extend(&curve_xy[k]);
    sp.count = 1 + static_cast<int>(curve_xy.size() / 2) + static_cast<int>(span_samples.size());
    sp.points.resize(static_cast<size_t>(sp.count) + 1);
    sp.abscisses.resize(static_cast<size_t>(sp.count) + 1);
    // the nodes along the curve with their abscissae, each the last plus
    // the length from the node before
    int* const points = sp.points.data();
    double* const along = sp.abscisses.data();
    points[0] = 0;
    points[1] = node[2];
    along[0] = along[1] = 0;
    const double* before = node_xy(smo, node[2]);
    const double* sample = curve_xy.data();
    int at = 1, next = static_cast<int>(first_sample / 2);
    for (int j = 2; j <= count - 2; ++j) {
      for (int k = 0; k < span_samples[j - 2]; ++k, sample += 2) {
        ++at;
        points[at] = ++next;
        along[at] = along[at - 1] + dist(before, sample);
        before = sample;
      }
      ++at;
      points[at] = node[j + 1];
      const double* end = node_xy(smo, node[j + 1]);
      along[at] = along[at - 1] + dist(before, end);
      before = end;
    }
    // points far out (near the largest double) can give samples, tangents
    // or lengths beyond it. Every sample lies on the curve's path, and the
    // path's length stays not finite after the first length that is not: its
    // last length stands for the samples and the lengths.
    if (!std::isfinite(sp.abscisses[sp.count]) || tqs_first_not_finite(tg, 4) >= 0) {
      TQ_RAISE(w, TQ_DATA,
               "make_smo: curve %d gives samples, tangents or lengths that are not finite "
               "numbers\n",
               c);
      return;
    }
  }
  if (!fixed_placed) {
    tqs_room(smo.coor, fixed_size);
    place_fixed();
  }
  smo.np = static_cast<int>(smo.coor.size() / 2);
  smo.ninterior = smo.np - smo.nimposes - smo.nextremites;
  if (!box.empty()) {
    smo.xmin = box.x0;
    smo.ymin = box.y0;
    smo.xmax = box.x1;
    smo.ymax = box.y1;
  }
}
