// Entry of tqmc: the command line, then the common program flow.
#include "tqmc.h"

namespace {
// Adjacent literals join into one string, so each printed line needs its own \n. The file rule by
// example: adapt=3 reads the .2.mc and .2.h files and writes .3.mc and .3.hc.
const char* const kUsage =
    "usage: tqmc [keyword=value ...] [--help] [--version]\n"
    "\n"
    "The curve discretizer of the TQ2D front end. Run it in the run folder after\n"
    "tqsmo. It reads tq2d.env, <prefix>.<geom>.0.g, <prefix>.<geom>.0.smo and a\n"
    "size map: <prefix>.<geom>.0.hg at iteration 0 (adapt 0; curvature sizes when\n"
    "it is missing or incomplete), else the previous iteration's\n"
    "<prefix>.<geom>.<adapt-1>.mc and .h. It writes the curve mesh\n"
    "<prefix>.<geom>.<adapt>.mc and its sizes <prefix>.<geom>.<adapt>.hc.\n"
    "Settings it acts on: prefix, geom, adapt, verb, element, hmin, hmax,\n"
    "metric_interpol, angle_geom, nparts, periodic, welldef, imposed_flag, memory\n"
    "(tqmc periodic=\"1 2 0\"). Exit code: 0 done, 1 error (a report follows).\n"
    "\n";

// Filled by position, so the order must follow the fields of tqs_program. Both entries below pass
// this one record, which keeps their dialect, banners and driver tqmc_s the same.
const tqs_program kProgram = {TQ_DIALECT_TQMC,
                              "########## tqmc (begin) - discretize curves ##########\n",
                              "########## tqmc (end) ##########\n", tqmc_s};
}  // namespace

// Takes no command line, so kUsage plays no part; the caller chooses the log.
int tqmc_run(tqw& w, FILE* log) { return tqs_run_program(w, log, kProgram); }

int tqmc_main(tqw& w, int argc, char** argv) {
  return tqs_main(w, argc, argv, "tqmc", kUsage, kProgram);
}
