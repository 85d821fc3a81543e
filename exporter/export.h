// The work of a tqexport run: the lines of the curve mesh, the physical
// tags of its references and the writing of each file. Not part of
// tqexport's contract (include/tqexport.h).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "faces.h"
#include "run_files.h"
#include "tqshare.h"

// What every export reads: the mesh (with its kind's row), its sizes and the
// geometry's curve references and subdomains (G, HG, SMO and H stay absent).
using export_input = run_files;

// One line of the exports: nodes_edge nodes of one curve, the ends first.
struct export_line {
  int curve;
  int node[3];  // ends, then the middle node of a quadratic kind
};
// The lines of every curve, curve after curve, along each curve.
void export_lines(const export_input& in, std::vector<export_line>& lines);

// The physical tag of a reference: the reference itself when positive, else
// a tag above every positive reference (Gmsh's tags are positive).
struct reference_tags {
  std::vector<int> refs;  // the references, in increasing order
  int tag(int ref) const;
};
reference_tags curve_references(const export_input& in);
// The reference of curve i (0 without G).
int curve_reference(const export_input& in, int i);

// G's point of node k when it is an imposed node or a curve end; nullptr
// for another node, without G, or when MC's counts of those nodes are not
// G's.
const g_point_ref* g_point_of(const export_input& in, int k);
// The reference of that point, else 0.
int point_reference(const export_input& in, int k);
// The references of the imposed nodes and curve ends.
reference_tags point_references(const export_input& in);

// The physical groups, by dimension: 0 the points of a reference, 1 the
// curves of a reference, 2 the faces of a subdomain reference. The name of
// group ref, then ": " and its members' names as far as a line shows them
// (escaped for Gmsh's quotes): "point reference 9: M", "curve reference
// 10: AB, CD", "subdomain 7: AB" (the curves of its entries).
std::string group_name(int dim, int ref, const std::vector<std::string>& members);
// The names of every group of each dimension, by reference. The members are
// named as in the data file, or by their numbers in G without the names
// file (MC's without G); d gives the faces (none: no subdomain group).
struct export_groups {
  std::map<int, std::string> names[3];
  const std::string& name(int dim, int ref) const { return names[dim].at(ref); }
};
export_groups group_names(const export_input& in, const domain_faces* d);

// The periodic pair of the settings as the exports hand it on: the slave
// curve (the second) has the node row of the master (the first).
struct export_periodic {
  int master = 0, slave = 0;   // curves; 0: no pair
  bool same_direction = true;  // the slave's first node matches the master's first
  bool affine = false;         // one similarity maps every master node onto its slave node
  double matrix[16] = {};      // that map, by rows of a 4 x 4 matrix (master to slave)
  std::vector<int> slave_nodes, master_nodes;  // the corresponding nodes, along the slave
};
// The pair of periodic (first curve, second curve, 1 = same direction) on
// the mesh. Returns nullptr with the pair (none when periodic is 0 0), or
// why there is none.
const char* periodic_pair(const export_input& in, const int periodic[3], export_periodic& p);

// Gmsh MSH 4.1 or 2.2 (ASCII); lines are export_lines' of in.
void write_msh(tqw& w, FILE* f, const export_input& in, const std::vector<export_line>& lines,
               const export_groups& groups, const export_periodic& pair, bool version2);
// VTK XML unstructured grid.
void write_vtu(tqw& w, FILE* f, const export_input& in, const std::vector<export_line>& lines,
               const export_groups& groups);

// ---------------------------------------------------------------------------
// The 2-D domain (export_geo.cpp)
// ---------------------------------------------------------------------------

// Traces the faces that G's subdomain entries name (none without G), with
// a line for each entry that names no surface, and why.
void trace_export_faces(const export_input& in, domain_faces& d, std::vector<std::string>& reports);
// The Gmsh script.
void write_geo(tqw& w, FILE* f, const export_input& in, const std::vector<export_line>& lines,
               const domain_faces& d, const export_groups& groups, const export_periodic& pair);
