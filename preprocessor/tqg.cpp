// Entry of tqg: the command line, then the common program flow.
#include "tqg.h"

namespace {
const char* const kUsage =
    "usage: tqg [keyword=value ...] [--help] [--version]\n"
    "\n"
    "The data-file preprocessor of the TQ2D front end. Run it in the run folder.\n"
    "It reads tq2d.env and <prefix>.<geom>.0.data (named points, segments,\n"
    "[ARC] and [CIRCLE], imposed points, references, subdomains, a size map)\n"
    "and writes the geometry <prefix>.<geom>.0.g and the size map\n"
    "<prefix>.<geom>.0.hg (then run tqsmo).\n"
    "\n"
    "Settings it acts on: prefix, geom, verb, element (a quadrilateral kind sets\n"
    "rigid to 0). keyword=value arguments override tq2d.env for this run\n"
    "(tqg geom=2 verb=30); an unknown keyword or a value that is not a number\n"
    "is an error.\n"
    "\n"
    "  --help      this text\n"
    "  --version   the version\n"
    "\n"
    "Exit code: 0 done, 1 error (a report follows). The README and docs/\n"
    "describe the data file, the files and the settings.\n";

const tqs_program kProgram = {TQ_DIALECT_TQG, "########## tqg (begin) - create initial files G and HG ##########\n",
                              "########## tqg (end) ##########\n", tqg_s};
}  // namespace

int tqg_run(tqw& w, FILE* log) { return tqs_run_program(w, log, kProgram); }

int tqg_main(tqw& w, int argc, char** argv) {
  tqs_overrides overrides;
  const int code = tqs_command_line(argc, argv, "tqg", kUsage, nullptr, 0, overrides, stdout,
                                    stderr);
  if (code >= 0) return code;
  return tqs_run_program(w, stdout, kProgram, overrides);
}
