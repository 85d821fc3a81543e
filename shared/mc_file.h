// Curve-mesh files MC and SMO (mc_file.cpp): their record, writers and
// reader, and the counts of the element kinds.
#pragma once

#include <cstdio>
#include <vector>

#include "element_kinds.h"
#include "g_file.h"

struct tqw;

struct mc_spline {
  std::vector<int> points;        // node numbers 1..count (entry 0 empty)
  int count = 0;                  // nodes of the curve
  std::vector<double> abscisses;  // arc-length abscissa of each node, 1..count
};

struct mc_data {
  const tq_element* kind = tqs_first_element();   // element kind: its row, set by read_mc and
                                                  // the discretization; "p1" until then
  int np = 0;                                     // nodes
  int nimposes = 0;                               // imposed nodes: 1..nimposes
  int nextremites = 0;                            // curve end nodes, next
  int ninterior = 0;                              // curve-interior nodes, last
  int nsplines = 0;                               // curves
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;  // bounding box
  std::vector<double> coor;                       // 2 np: node k at 2(k-1), 2(k-1)+1
  std::vector<int> edges;          // (step + 1) per edge, from a file without supplement only
  std::vector<mc_spline> splines;  // nsplines + 1, entry 0 empty
  std::vector<double> tgvectors;   // 4 per entry: start tangent (x, y), end tangent (x, y)
  int ntgvectors = 0;              // tangent entries (one per curve, or 0)
};

// The coordinates (x, y) of node k (numbered from 1) of a curve mesh.
inline const double* node_xy(const mc_data& c, int k) { return &c.coor[2 * (k - 1)]; }
inline double* node_xy(mc_data& c, int k) { return &c.coor[2 * (k - 1)]; }

// Writes the mesh without its first s nodes, renumbered; status 4 for no
// element kind, counts that do not fit it, a subdomain of g naming a curve
// the mesh lacks, or a skip outside 0..nimposes; 7 for a real not finite.
void write_mc_noimp(tqw& w, FILE* f, const g_data& g, const mc_data& c, int s);
void write_mc(tqw& w, FILE* f, const g_data& g, const mc_data& c);
// Reads MC or SMO, with the optional supplement and tangent vectors, and
// sets the kind's row; status 2 or 4 (an unknown kind: "unknown element").
// A dialect that takes a second core reads the supplement of a file of
// TQ_READ_ASIDE_FROM characters or more on it, while it reads the nodes and
// edges: the record, the messages and the errors are those of one thread.
void read_mc(tqw& w, FILE* f, mc_data& c);
constexpr size_t TQ_READ_ASIDE_FROM = 1 << 20;
