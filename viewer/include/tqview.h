// tqview: the picture and quality report of a run (module tqview_m). It
// reads whatever exists of G, HG and SMO (iteration 0) and of MC and HC
// (iteration adapt), measures every element edge against the size map,
// looks for crossings and other problems, and writes a self-contained page,
// a static SVG picture and a summary on standard output. The program's
// contract; the layers, the quality measures and the drawings stay in view.h.
#pragma once

#include "tqshare.h"

// What the command line asked for.
struct view_options {
  bool check = false;  // exit with 2 when problems are found
  int problems = 0;    // set by the driver: problems found
};

// Parses the arguments of tqview; returns -1 to run, else the exit code
// (0 after --help or --version, 1 after an argument it does not know).
int tqview_arguments(int argc, char** argv, view_options& options, tqs_overrides& overrides,
                     FILE* out, FILE* err);
// Runs tqview with its log on log: 0 after a successful run (2 with
// --check when problems were found), 1 after the report.
int tqview_run(tqw& w, FILE* log, view_options& options, const tqs_overrides& overrides = {});
int tqview_main(int argc, char** argv);
