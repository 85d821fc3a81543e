// The sampling of tqsmo (sampling.cpp): the spans of a centripetal
// Catmull-Rom spline, their samples, and SMO made from G. Not part of tqsmo's
// contract (include/tqsmo.h).
#pragma once

#include <vector>

#include "tqshare.h"

// One span of a centripetal Catmull-Rom spline in Hermite form: from p1 to
// p2 with the end derivatives m1 and m2, for u from 0 to 1.
struct spline_span {
  double p1[2], p2[2], m1[2], m2[2];
};

// The span from P1 to P2 with the outer controls P0 and P3 (a control on
// its end point is replaced by the mirror of the other end); false when P1
// and P2 coincide (a span of zero length), s then left as it was.
bool make_span(const double P0[2], const double P1[2], const double P2[2], const double P3[2],
               spline_span& s);
// make_span with the chord lengths |P0 P1|, |P1 P2| and |P2 P3| known, each
// the hypot of the two points' difference (taken either way round).
bool make_span_of_chords(const double P0[2], const double P1[2], const double P2[2],
                         const double P3[2], double l01, double l12, double l23, spline_span& s);
void span_point(const spline_span& s, double u, double xy[2]);
void span_tangent(const spline_span& s, double u, double d[2]);
// The parameters in (0, 1) of the samples inside a span, in order: each
// piece between samples keeps its middle within tol of its chord and turns
// by at most five degrees.
void sample_span(const spline_span& s, double tol, std::vector<double>& us);
// The points of those samples, appended to xy (x, y each), the same as
// span_point gives at their parameters.
void sample_span_points(const spline_span& s, double tol, std::vector<double>& xy);
// SMO from G: the fixed points of G first (in the order of the background
// of tqmc), then the samples, curve after curve. Status 2 or 4.
void make_smo(tqw& w, const g_data& g, mc_data& smo);
