// Planar predicates (predicates.cpp); points are (x, y).
#pragma once

struct tqw;

// Scales v to unit length; a zero (or not-a-number) length gives (0, 0).
void normalize2d(double v[2]);
// Parameter t of the point of AB nearest to P (0 at A, 1 at B) and the
// squared distance d2 to it. Inline: the samplers call it once a sample,
// and a caller that wants d2 alone does not pay for t.
inline void PointEdge2d(const double p[2], const double a[2], const double b[2], double* t,
                        double* d2) {
  const double ex = b[0] - a[0], ey = b[1] - a[1];
  const double ux = a[0] - p[0], uy = a[1] - p[1];
  const double L = ex * ex + ey * ey;
  const double to_a = ux * ux + uy * uy;
  if (L == 0) {
    *t = 0;
    *d2 = to_a;
    return;
  }
  const double s = -(ux * ex + uy * ey) / L;
  if (s <= 0) {
    *t = 0;
    *d2 = to_a;
  } else if (s >= 1) {
    const double vx = b[0] - p[0], vy = b[1] - p[1];
    *t = 1;
    *d2 = vx * vx + vy * vy;
  } else {
    const double dx = ux + s * ex, dy = uy + s * ey;
    *t = s;
    *d2 = dx * dx + dy * dy;
  }
}

// What the cut test found about two segments.
enum class cut_verdict {
  apart,       // no common point (ends shared within the tolerance count as apart)
  cut,         // they cut or overlap
  zero_length  // one of them has no length (or one too short to give a tolerance)
};
// Whether segments PQ and RS cut each other. The tolerance is tol times the
// shorter length: ends nearer than it are shared and never cut, even when the
// segments overlap; two ends within it of the other line make the pair
// collinear (tol 0: exactly on it), and collinear segments cut when they
// overlap.
cut_verdict segments_cut(const double p[2], const double q[2], const double r[2], const double s[2],
                         double tol);
// The relative tolerance of AreteCoupe.
constexpr double kCutTolerance = 1e-06;
// 1 when segments PQ and RS cut each other (segments_cut with
// kCutTolerance), else 0; a segment of zero length is logged from verb 20.
int AreteCoupe(const tqw& w, const double p[2], const double q[2], const double r[2],
               const double s[2]);
