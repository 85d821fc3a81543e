// Planar predicates (predicates.cpp); points are (x, y).
#pragma once

struct tqw;

// Scales v to unit length; a zero (or not-a-number) length gives (0, 0).
void normalize2d(double v[2]);
// Parameter t of the point of AB nearest to P (0 at A, 1 at B) and the
// squared distance d2 to it.
void PointEdge2d(const double p[2], const double a[2], const double b[2], double* t, double* d2);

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
