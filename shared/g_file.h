// Geometry file G (g_file.cpp): its record, writer and reader.
#pragma once

#include <cstdio>
#include <vector>

struct tqw;

struct g_spline {
  std::vector<int> points;  // point numbers 1..count (entry 0 empty); 0 = no outer control point
  int count = 0;            // entries of points; the curve runs from position 2 to count - 1
  int reference = 0;        // physical reference of the curve
};

struct g_point_ref {
  int point = 0;      // point number
  int reference = 0;  // physical reference of the point
};

struct g_domain {
  int curve = 0;        // one boundary curve of the subdomain
  int orientation = 0;  // 1: along the curve's direction; other: against it
  int reference = 0;    // carried unchanged from the data file
};

struct g_data {
  int np = 0;                           // points
  int nimposes = 0;                     // imposed (isolated) points
  int nextremites = 0;                  // end points of curves
  int ninterior = 0;                    // the other points; np = nimposes + nextremites + ninterior
  int nsplines = 0;                     // curves
  int ndomaines = 0;                    // subdomain records
  std::vector<double> coor;             // 2 np: point k at 2(k-1), 2(k-1)+1
  std::vector<g_point_ref> imposes;     // nimposes + 1, entry 0 empty
  std::vector<g_point_ref> extremites;  // nextremites + 1, entry 0 empty
  std::vector<g_spline> splines;        // nsplines + 1, entry 0 empty
  std::vector<g_domain> domaines;       // ndomaines + 1, entry 0 empty
};

// Writes G with the dialect's precision; status 7 for a coordinate that is
// not finite (nothing written), status 3 when the write fails.
void write_g(tqw& w, FILE* f, const g_data& g);
// Reads G; status 2 (allocation) or 4 (counts, ranges, numbers, truncation).
void read_g(tqw& w, FILE* f, g_data& g);
