// The work of a tqexport run: the lines of the curve mesh, the physical
// tags of its references and the writing of each file. Not part of
// tqexport's contract (include/tqexport.h).
#pragma once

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

// Gmsh MSH 4.1 or 2.2 (ASCII).
void write_msh(tqw& w, FILE* f, const export_input& in, bool version2);
// VTK XML unstructured grid.
void write_vtu(tqw& w, FILE* f, const export_input& in);

// ---------------------------------------------------------------------------
// The 2-D domain (export_geo.cpp)
// ---------------------------------------------------------------------------

// Traces the faces that G's subdomain entries name (none without G), with
// a line for each entry that names no surface, and why.
void trace_export_faces(const export_input& in, domain_faces& d, std::vector<std::string>& reports);
// The Gmsh script.
void write_geo(tqw& w, FILE* f, const export_input& in, const domain_faces& d);
