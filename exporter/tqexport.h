// tqexport: the curve mesh for the tools users already run (module
// tqexport_m). It reads G (iteration 0), MC and HC of the part and iteration
// and writes Gmsh MSH 4.1 and 2.2 files, a VTK XML unstructured grid and a
// Gmsh script that meshes the whole 2-D domain with MC's boundary.
#pragma once

#include <string>
#include <vector>

#include "faces.h"
#include "run_files.h"
#include "tqshare.h"

struct export_options {
  bool msh = false, msh2 = false, vtu = false, geo = false;  // none given: all
};

// Parses the arguments; returns -1 to run, else the exit code.
int tqexport_arguments(int argc, char** argv, export_options& options, tqs_overrides& overrides,
                      FILE* out, FILE* err);
// Runs tqexport with its log on log: 0 after a successful run, 1 after the report.
int tqexport_run(tqw& w, FILE* log, export_options& options, const tqs_overrides& overrides = {});
int tqexport_main(int argc, char** argv);

// What every export reads: the mesh and its kind, its sizes and the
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
void trace_export_faces(const export_input& in, domain_faces& d,
                        std::vector<std::string>& reports);
// The Gmsh script.
void write_geo(tqw& w, FILE* f, const export_input& in, const domain_faces& d);
