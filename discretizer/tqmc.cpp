// Entry of tqmc: the command line, then the common program flow.
#include "tqmc.h"

namespace {
const char* const kUsage =
    "usage: tqmc [keyword=value ...] [--help] [--version]\n"
    "\n"
    "The curve discretizer of the TQ2D front end. Run it in the run folder after\n"
    "tqsmo. It reads tq2d.env, <prefix>.<geom>.0.g, <prefix>.<geom>.0.smo and a\n"
    "size map: <prefix>.<geom>.0.hg at iteration 0 (adapt 0; curvature sizes when\n"
    "it is missing or incomplete), else the previous iteration's\n"
    "<prefix>.<geom>.<adapt-1>.mc and .h. It writes the curve mesh\n"
    "<prefix>.<geom>.<adapt>.mc and its sizes <prefix>.<geom>.<adapt>.hc.\n"
    "\n"
    "Settings it acts on: prefix, geom, adapt, verb, element, hmin, hmax,\n"
    "metric_interpol, angle_geom, nparts, periodic, welldef, imposed_flag, memory.\n"
    "keyword=value arguments override tq2d.env for this run (tqmc geom=3 verb=20,\n"
    "tqmc periodic=\"1 2 0\"); an unknown keyword or a value that is not a number\n"
    "is an error.\n"
    "\n"
    "  --help      this text\n"
    "  --version   the version\n"
    "\n"
    "Exit code: 0 done, 1 error (a report follows). The README and docs/\n"
    "describe the files and the settings.\n";

const tqs_program kProgram = {TQ_DIALECT_TQMC, "########## tqmc (begin) - discretize curves ##########\n",
                              "########## tqmc (end) ##########\n", tqmc_s};
}  // namespace

int tqmc_run(tqw& w, FILE* log) { return tqs_run_program(w, log, kProgram); }

int tqmc_main(tqw& w, int argc, char** argv) {
  tqs_overrides overrides;
  const int code = tqs_command_line(argc, argv, "tqmc", kUsage, nullptr, 0, overrides, stdout,
                                    stderr);
  if (code >= 0) return code;
  return tqs_run_program(w, stdout, kProgram, overrides);
}
