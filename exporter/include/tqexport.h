// tqexport: the curve mesh for the tools users already run (module
// tqexport_m). It reads G (iteration 0), MC and HC of the part and iteration
// and writes Gmsh MSH 4.1 and 2.2 files, a VTK XML unstructured grid and a
// Gmsh script that meshes the whole 2-D domain with MC's boundary. The
// program's contract; the writing of each file stays in export.h.
#pragma once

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
