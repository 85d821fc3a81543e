// Entry of tqsmo: the command line, then the common program flow.
#include "tqsmo.h"

namespace {
const char* const kUsage =
    "usage: tqsmo [keyword=value ...] [--help] [--version]\n"
    "\n"
    "The smoothing-mesh maker of the TQ2D front end. Run it in the run folder\n"
    "after tqg. It reads tq2d.env and <prefix>.<geom>.0.g and writes the\n"
    "smoothing mesh <prefix>.<geom>.0.smo: each curve as a spline through its\n"
    "points, sampled into a polyline (then run tqmc). It warns about curves\n"
    "that cross. Settings it acts on: prefix, geom, verb, smo_tolerance.\n"
    "Exit code: 0 done, 1 error (a report follows).\n"
    "\n";

// Both entries below pass this one record, so a run from the command line and a direct call of
// tqsmo_run get the same dialect, banners and driver.
const tqs_program kProgram = {TQ_DIALECT_TQSMO,
                              "########## tqsmo (begin) - make the smoothing mesh SMO ##########\n",
                              "########## tqsmo (end) ##########\n", tqsmo_s};
}  // namespace

// No command line is parsed on this path, and the caller chooses where the log goes.
int tqsmo_run(tqw& w, FILE* log) { return tqs_run_program(w, log, kProgram); }

// kUsage travels with the record because --help is answered here, ahead of any run.
int tqsmo_main(tqw& w, int argc, char** argv) {
  return tqs_main(w, argc, argv, "tqsmo", kUsage, kProgram);
}
