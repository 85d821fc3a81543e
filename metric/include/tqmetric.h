// tqmetric: the size map of the next turn of an adaptation loop (module
// tqmetric_m). It reads the previous iteration's curve mesh MC and a 2-D
// mesh with scalar fields at its nodes (Gmsh MSH 4.1), recovers each
// field's Hessian, makes a metric from it for an error target or a node
// budget of the boundary, bounds, intersects and grades the metrics and
// writes H at MC's nodes for tqmc. The program's contract; the work stays
// in metric_work.h.
#pragma once

#include <string>

#include "tqshare.h"

struct metric_options {
  std::string mesh;  // the 2-D mesh with the fields, as named on the command line
};

// Parses the arguments; returns -1 to run, else the exit code.
int tqmetric_arguments(int argc, char** argv, metric_options& options, tqs_overrides& overrides,
                       FILE* out, FILE* err);
// Runs tqmetric with its log on log: 0 after a successful run, 1 after the report.
int tqmetric_run(tqw& w, FILE* log, const metric_options& options,
                 const tqs_overrides& overrides = {});
int tqmetric_main(int argc, char** argv);
