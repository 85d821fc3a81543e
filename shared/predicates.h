// Planar predicates (predicates.cpp); points are (x, y).
#pragma once

struct tqw;

// Scales v to unit length; a zero (or not-a-number) length gives (0, 0).
void normalize2d(double v[2]);
// Parameter t of the point of AB nearest to P (0 at A, 1 at B) and the
// squared distance d2 to it.
void PointEdge2d(const double p[2], const double a[2], const double b[2], double* t, double* d2);
// 1 when segments PQ and RS cut each other (ends shared within the
// tolerance never count), else 0.
int AreteCoupe(tqw& w, const double p[2], const double q[2], const double r[2], const double s[2]);
